/*
 * Reads a field's value from its bytes in a record and converts it to the type asked for. Each
 * public getter goes through ReadCurrent, which gets the current (or display) record's bytes from
 * the table through CurrentBytes and hands them to a private reader. The readers build on one
 * another: FloatOf falls back to IntegerOf, and IntegerOf and DateTimeOf parse alpha text got
 * through TextOf. An empty value reads as 0 or "".
 */
#include <cmath>
#include <utility>

#include "platform/db/dates.h"
#include "platform/db/db.h"
#include "platform/db/paradox_values.h"
#include "platform/os/codepage.h"

using namespace paradox;

namespace {

bool IsFloatType(int type) { return type == kNumber || type == kCurrency; }

std::string DateText(long paradoxDay) { return dates::FormatShortDate(dates::CivilFromParadoxDay(paradoxDay)); }

// A number read as an integer rounds to the nearest one; one outside the integers is an error.
int RoundedInteger(double value) {
  // Rounds in the current rounding mode; in the default mode ties go to the even integer, so 2.5
  // gives 2.
  const double rounded = std::nearbyint(value);
  // Written as a negated range so that NaN fails as well.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
    throw EConvertError("Değer tamsayıya çevrilemez: " + FloatToStr(value));
  return static_cast<int>(rounded);
}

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

// Throws when the field has no table or the table is closed; ShownRecord yields the record a grid
// is drawing, if any, instead of the cursor's.
const unsigned char* TField::CurrentBytes(unsigned char (&scratch)[2]) const {
  if (!table_ || !table_->Active()) throw Exception("Tablo kapalı: '" + fieldName_ + "' alanı okunamaz");
  return table_->FieldBytes(*this, table_->ShownRecord(), scratch);
}

bool TField::IsNullIn(const unsigned char* p) const {
  // A null pointer means no record; an unknown type never has a value.
  if (!p || dataType_ == ftUnknown) return true;
  // An alpha value is empty when its first byte is zero, any other value only when all its bytes
  // are zero.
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
  // Checked before the empty test, so even an empty date throws.
  if (binding_.fileType == kDate) CannotAccessAs("tamsayı");
  if (IsNullIn(p)) return 0;
  if (binding_.fileType == kShort) return GetShort(p);
  if (binding_.fileType == kLong || binding_.fileType == kAutoInc) return GetLong(p);
  // Empty alpha text has already returned 0 above; other text goes through StrToInt.
  if (binding_.fileType == kAlpha) return StrToInt(TextOf(p));
  return RoundedInteger(GetDouble(p));
}

double TField::FloatOf(const unsigned char* p) const {
  // A date read as a number is its day count since 30.12.1899.
  if (binding_.fileType == kDate) return DateTimeOf(p);
  if (IsNullIn(p)) return 0;
  if (IsFloatType(binding_.fileType)) return GetDouble(p);
  if (binding_.fileType == kAlpha) return StrToFloat(TextOf(p));
  return IntegerOf(p);
}

double TField::DateTimeOf(const unsigned char* p) const {
  if (binding_.fileType != kDate && binding_.fileType != kAlpha) CannotAccessAs("tarih");
  if (IsNullIn(p)) return 0;
  // A stored day of 693594 gives 0, and 693595 gives 1.
  if (binding_.fileType == kDate) return GetLong(p) - dates::kParadoxDayOf18991230;
  std::string text = TextOf(p);
  auto date = dates::ParseShortDate(text);
  if (!date) throw EConvertError("'" + text + "' geçerli bir tarih değil");
  // For "1.1.1970": 0 + 719163 - 693594 gives 25569.
  return dates::ParadoxDayFromCivil(*date) - dates::kParadoxDayOf18991230;
}

bool TField::IsNull() const { return ReadCurrent(&TField::IsNullIn); }
int TField::GetAsInteger() const { return ReadCurrent(&TField::IntegerOf); }
std::string TField::GetAsString() const { return ReadCurrent(&TField::TextOf); }
double TField::GetAsFloat() const { return ReadCurrent(&TField::FloatOf); }
double TField::GetAsDateTime() const { return ReadCurrent(&TField::DateTimeOf); }
