#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/db/dates.h"
#include "platform/db/db.h"
#include "platform/db/paradox_values.h"
#include "platform/os/codepage.h"

using namespace paradox;

namespace {

// Every bit pattern but all-zero is a value; the most negative integer would store as zero.
constexpr long kShortMin = -32767;
constexpr long kShortMax = 32767;

bool IsIntegerType(int type) { return type == kShort || type == kLong || type == kAutoInc; }
bool IsFloatType(int type) { return type == kNumber || type == kCurrency; }

std::string DateText(long paradoxDay) { return dates::FormatShortDate(dates::CivilFromParadoxDay(paradoxDay)); }

}  // namespace

TField::TField(TFieldType type, std::string fieldName, int size)
    : dataType_(type), fieldName_(std::move(fieldName)), size_(size) {}

TSmallintField::TSmallintField(std::string fieldName, int size) : TField(ftSmallint, std::move(fieldName), size) {}
TIntegerField::TIntegerField(std::string fieldName, int size) : TField(ftInteger, std::move(fieldName), size) {}
TFloatField::TFloatField(std::string fieldName, int size) : TField(ftFloat, std::move(fieldName), size) {}
TDateField::TDateField(std::string fieldName, int size) : TField(ftDate, std::move(fieldName), size) {}
TStringField::TStringField(std::string fieldName, int size) : TField(ftString, std::move(fieldName), size) {}
TUnknownField::TUnknownField(std::string fieldName, int size) : TField(ftUnknown, std::move(fieldName), size) {}

void TField::CannotAccessAs(const char* typeName) const {
  throw Exception("'" + fieldName_ + "' alanı " + typeName + " olarak kullanılamaz");
}

const unsigned char* TField::CurrentBytes(unsigned char (&scratch)[2]) const {
  if (!table_ || !table_->Active()) throw Exception("Tablo kapalı: '" + fieldName_ + "' alanı okunamaz");
  return table_->FieldBytes(*this, table_->ShownRecord(), scratch);
}

unsigned char* TField::EditableBytes() {
  if (!table_) throw Exception("'" + fieldName_ + "' alanı bir tabloya bağlı değil");
  if (dataType_ == ftUnknown) CannotAccessAs("değer");
  return table_->EditBufferBytes() + binding_.offset;
}

void TField::Changed() { table_->FieldChanged(); }

bool TField::IsNullIn(const unsigned char* p) const {
  if (!p || dataType_ == ftUnknown) return true;
  return binding_.fileType == kAlpha ? p[0] == 0 : AllZero(p, binding_.length);
}

std::string TField::TextOf(const unsigned char* p) const {
  if (IsNullIn(p)) return {};
  switch (binding_.fileType) {
    case kAlpha: return os::Cp1254ToUtf8(GetAlpha(p, binding_.length));
    case kShort: return IntToStr(GetShort(p));
    case kLong:
    case kAutoInc: return IntToStr(GetLong(p));
    case kNumber:
    case kCurrency: return FloatToStr(GetDouble(p));
    case kDate: return DateText(GetLong(p));
    default: return {};
  }
}

int TField::IntegerOf(const unsigned char* p) const {
  if (binding_.fileType == kDate) CannotAccessAs("tamsayı");
  if (IsNullIn(p)) return 0;
  if (binding_.fileType == kShort) return GetShort(p);
  if (binding_.fileType == kLong || binding_.fileType == kAutoInc) return GetLong(p);
  if (binding_.fileType == kAlpha) return StrToInt(TextOf(p));
  return Variant::FromFloat(GetDouble(p)).AsInteger();
}

double TField::FloatOf(const unsigned char* p) const {
  if (binding_.fileType == kDate) return DateTimeOf(p);
  if (IsNullIn(p)) return 0;
  if (IsFloatType(binding_.fileType)) return GetDouble(p);
  if (binding_.fileType == kAlpha) return StrToFloat(TextOf(p));
  return IntegerOf(p);
}

double TField::DateTimeOf(const unsigned char* p) const {
  if (binding_.fileType != kDate && binding_.fileType != kAlpha) CannotAccessAs("tarih");
  if (IsNullIn(p)) return 0;
  if (binding_.fileType == kDate) return GetLong(p) - dates::kParadoxDayOf18991230;
  std::string text = TextOf(p);
  auto date = dates::ParseShortDate(text);
  if (!date) throw EConvertError("'" + text + "' geçerli bir tarih değil");
  return dates::ParadoxDayFromCivil(*date) - dates::kParadoxDayOf18991230;
}

bool TField::IsNull() const { return ReadCurrent(&TField::IsNullIn); }
int TField::GetAsInteger() const { return ReadCurrent(&TField::IntegerOf); }
std::string TField::GetAsString() const { return ReadCurrent(&TField::TextOf); }
double TField::GetAsFloat() const { return ReadCurrent(&TField::FloatOf); }
double TField::GetAsDateTime() const { return ReadCurrent(&TField::DateTimeOf); }

Variant TField::GetAsVariant() const {
  unsigned char scratch[2];
  const unsigned char* p = CurrentBytes(scratch);
  if (IsNullIn(p)) return {};
  int type = binding_.fileType;
  if (IsIntegerType(type)) return Variant::FromInteger(IntegerOf(p));
  if (IsFloatType(type)) return Variant::FromFloat(FloatOf(p));
  if (type == kDate) return Variant::FromDate(DateTimeOf(p), TextOf(p));
  return Variant::FromText(TextOf(p));
}

void TField::Clear() {
  unsigned char* p = EditableBytes();
  std::memset(p, 0, binding_.length);
  Changed();
}

void TField::SetAsInteger(int value) {
  unsigned char* p = EditableBytes();
  int type = binding_.fileType;
  if (type == kAlpha) return SetAsString(IntToStr(value));
  if (IsFloatType(type)) return SetAsFloat(value);
  if (!IsIntegerType(type)) CannotAccessAs("tamsayı");
  bool fits = type == kShort ? value >= kShortMin && value <= kShortMax : value != INT_MIN;
  if (!fits) throw Exception("Değer aralık dışında: " + IntToStr(value) + " ('" + fieldName_ + "' alanı)");
  if (type == kShort)
    PutShort(p, static_cast<int16_t>(value));
  else
    PutLong(p, value);
  Changed();
}

void TField::SetAsString(const std::string& value) {
  unsigned char* p = EditableBytes();
  int type = binding_.fileType;
  if (type == kAlpha) {
    PutAlpha(p, binding_.length, os::Utf8ToCp1254(value));
    return Changed();
  }
  if (value.empty()) return Clear();
  if (IsIntegerType(type)) return SetAsInteger(StrToInt(value));
  if (IsFloatType(type)) return SetAsFloat(StrToFloat(value));
  auto date = dates::ParseShortDate(value);
  if (!date) throw EConvertError("'" + value + "' geçerli bir tarih değil");
  PutLong(p, dates::ParadoxDayFromCivil(*date));
  Changed();
}

void TField::SetAsFloat(double value) {
  unsigned char* p = EditableBytes();
  int type = binding_.fileType;
  if (!std::isfinite(value)) throw Exception("Geçersiz sayı ('" + fieldName_ + "' alanı)");
  if (type == kDate) return SetAsDateTime(value);
  if (type == kAlpha) return SetAsString(FloatToStr(value));
  if (IsIntegerType(type)) return SetAsInteger(Variant::FromFloat(value).AsInteger());
  if (!IsFloatType(type)) CannotAccessAs("sayı");
  PutDouble(p, value);
  Changed();
}

void TField::SetAsDateTime(double value) {
  unsigned char* p = EditableBytes();
  int type = binding_.fileType;
  if (type != kDate && type != kAlpha) CannotAccessAs("tarih");
  double day = std::trunc(value) + dates::kParadoxDayOf18991230;
  dates::CivilDate date = dates::CivilFromParadoxDay(day >= 1 && day <= 4e6 ? static_cast<long>(day) : 0);
  if (!dates::IsValid(date)) throw Exception("Tarih aralık dışında ('" + fieldName_ + "' alanı)");
  if (type == kAlpha) return SetAsString(dates::FormatShortDate(date));
  PutLong(p, dates::ParadoxDayFromCivil(date));
  Changed();
}
