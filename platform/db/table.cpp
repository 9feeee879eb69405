#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/db/db.h"
#include "platform/db/paradox_file.h"
#include "platform/db/paradox_values.h"
#include "platform/db/table_path.h"

using namespace paradox;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Field names compare like the table engine's: letters of either case match.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool Accepts(TFieldType type, int fileType) {
  switch (type) {
    case ftString: return fileType == kAlpha;
    case ftSmallint: return fileType == kShort;
    case ftInteger: return fileType == kLong || fileType == kAutoInc;
    case ftFloat: return fileType == kNumber || fileType == kCurrency;
    case ftDate: return fileType == kDate;
    case ftUnknown: return true;
  }
  return false;
}

std::unique_ptr<TField> MakeField(const FieldDef& def) {
  switch (def.type) {
    case kAlpha: return std::make_unique<TStringField>(def.name, def.length);
    case kShort: return std::make_unique<TSmallintField>(def.name);
    case kLong:
    case kAutoInc: return std::make_unique<TIntegerField>(def.name);
    case kNumber:
    case kCurrency: return std::make_unique<TFloatField>(def.name);
    case kDate: return std::make_unique<TDateField>(def.name);
    default: return std::make_unique<TUnknownField>(def.name);
  }
}

const FieldDef* FindDef(const TableImage& image, const std::string& name) {
  for (const FieldDef& def : image.fields)
    if (SameName(def.name, name)) return &def;
  return nullptr;
}

void CheckMatches(const TField& field, const FieldDef* def) {
  const std::string& name = field.FieldName();
  if (!def) throw Exception("Alan bulunamadı: " + name);
  if (!Accepts(field.DataType(), def->type)) throw Exception("Alan türü uyumsuz: " + name);
  if (field.DataType() == ftString && field.Size() != 0 && field.Size() != def->length)
    throw Exception("Alan boyu uyumsuz: " + name + " (beklenen " + IntToStr(field.Size()) + ", tabloda " +
                    IntToStr(def->length) + ")");
}

}  // namespace

TTable::TTable() = default;

TTable::~TTable() {
  std::vector<TDataSource*> sources;
  sources.swap(dataSources_);
  for (TDataSource* source : sources) source->DataSet.table_ = nullptr;
  // Bound controls show nothing from now on.
  for (TDataSource* source : sources) source->NotifyLinks();
}

void TTable::AdoptPersistentField(std::unique_ptr<TField> field) {
  if (active_) throw Exception("Açık tabloya alan eklenemez: " + field->FieldName());
  field->table_ = this;
  fields_.push_back(field.get());
  persistentFields_.push_back(std::move(field));
}

void TTable::SetActive(bool active) {
  if (active)
    Open();
  else
    Close();
}

void TTable::Open() {
  if (active_) return;
  auto path = FindTableFile(DatabaseName, TableName);
  if (!path) throw Exception("Tablo bulunamadı: " + TableFilePath(DatabaseName, TableName));
  TableImage image = ReadTable(*path);
  BindFields(image);
  recordSize_ = image.recordSize;
  recordCount_ = image.recordCount;
  fileBytes_ = std::move(image.bytes);
  recordOffsets_ = std::move(image.recordOffsets);
  active_ = true;
  state_ = dsBrowse;
  modified_ = false;
  current_ = 0;
  bof_ = true;
  eof_ = recordCount_ == 0;
  Notify();
}

// Checks every field before binding any, so a mismatch leaves the table as it was.
void TTable::BindFields(const TableImage& image) {
  auto bind = [this](TField& field, const FieldDef& def) {
    field.table_ = this;
    field.binding_ = {def.type, def.offset, def.length};
    if (field.DataType() == ftString) field.size_ = def.length;
  };
  if (persistentFields_.empty()) {
    std::vector<std::unique_ptr<TField>> created;
    for (const FieldDef& def : image.fields) {
      created.push_back(MakeField(def));
      bind(*created.back(), def);
    }
    dynamicFields_ = std::move(created);
    fields_.clear();
    for (auto& field : dynamicFields_) fields_.push_back(field.get());
    return;
  }
  for (auto& field : persistentFields_) CheckMatches(*field, FindDef(image, field->FieldName()));
  for (auto& field : persistentFields_) bind(*field, *FindDef(image, field->FieldName()));
}

void TTable::Close() {
  if (!active_) return;
  active_ = false;
  state_ = dsInactive;
  fileBytes_.reset();
  std::vector<uint32_t>().swap(recordOffsets_);
  editBuffer_.clear();
  recordCount_ = 0;
  current_ = 0;
  displayRecord_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  dynamicFields_.clear();
  fields_.clear();
  for (auto& field : persistentFields_) fields_.push_back(field.get());
  Notify();
}

void TTable::CheckActive() const {
  if (!active_) throw Exception("Tablo kapalı: " + TableName);
}

void TTable::First() {
  CheckActive();
  LeaveEditState();
  current_ = 0;
  bof_ = true;
  eof_ = recordCount_ == 0;
  Notify();
}

void TTable::Last() {
  CheckActive();
  LeaveEditState();
  current_ = std::max(recordCount_ - 1, 0);
  eof_ = true;
  bof_ = recordCount_ == 0;
  Notify();
}

int TTable::MoveBy(int distance) {
  CheckActive();
  LeaveEditState();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  bof_ = eof_ = false;
  long target = static_cast<long>(current_) + distance;
  if (target >= recordCount_) {
    target = recordCount_ - 1;
    eof_ = true;
  } else if (target < 0) {
    target = 0;
    bof_ = true;
  }
  int moved = static_cast<int>(target - current_);
  current_ = static_cast<int>(target);
  Notify();
  return moved;
}

int TTable::RecordCount() const {
  CheckActive();
  return recordCount_;
}

int TTable::RecNo() const {
  CheckActive();
  return recordCount_ == 0 ? 0 : current_ + 1;
}

void TTable::SetRecNo(int recNo) {
  CheckActive();
  LeaveEditState();
  if (recordCount_ == 0) return;
  current_ = std::clamp(recNo, 1, recordCount_) - 1;
  bof_ = eof_ = false;
  Notify();
}

void TTable::Edit() {
  CheckActive();
  if (state_ == dsEdit) return;
  if (recordCount_ == 0) throw Exception("Tabloda düzenlenecek kayıt yok: " + TableName);
  const unsigned char* record = RecordBytes(current_);
  editBuffer_.assign(record, record + recordSize_);
  state_ = dsEdit;
  modified_ = false;
  Notify();
}

void TTable::Post() {
  CheckActive();
  if (state_ != dsEdit) return;
  std::memcpy(RecordBytes(current_), editBuffer_.data(), recordSize_);
  state_ = dsBrowse;
  modified_ = false;
  Notify();
}

void TTable::Cancel() {
  if (state_ != dsEdit) return;
  state_ = dsBrowse;
  modified_ = false;
  Notify();
}

// Moving on posts a changed record and drops an unchanged edit.
void TTable::LeaveEditState() {
  if (state_ != dsEdit) return;
  if (modified_)
    Post();
  else
    Cancel();
}

const unsigned char* TTable::RecordBytes(int index) const { return fileBytes_.get() + recordOffsets_[index]; }
unsigned char* TTable::RecordBytes(int index) { return fileBytes_.get() + recordOffsets_[index]; }

const unsigned char* TTable::CurrentRecordBytes() const {
  if (recordCount_ == 0) return nullptr;
  const int shown = displayRecord_ >= 0 && displayRecord_ < recordCount_ ? displayRecord_ : current_;
  return state_ == dsEdit && shown == current_ ? editBuffer_.data() : RecordBytes(shown);
}

unsigned char* TTable::EditBufferBytes() {
  CheckActive();
  if (state_ != dsEdit) throw Exception("Tablo düzenleme durumunda değil: " + TableName);
  return editBuffer_.data();
}

void TTable::FieldChanged() {
  modified_ = true;
  Notify();
}

TField* TTable::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw Exception("Alan sırası aralık dışında: " + IntToStr(index));
  return fields_[index];
}

TField* TTable::FindField(const std::string& fieldName) const {
  for (TField* field : fields_)
    if (SameName(field->FieldName(), fieldName)) return field;
  return nullptr;
}

TField* TTable::FieldByName(const std::string& fieldName) const {
  TField* field = FindField(fieldName);
  if (!field) throw Exception("Alan bulunamadı: " + fieldName);
  return field;
}

Variant TTable::FieldValues(const std::string& fieldName) const { return FieldByName(fieldName)->GetAsVariant(); }

std::string TTable::DisplayText(int recordIndex, const std::string& fieldName) const {
  CheckActive();
  TField* field = FieldByName(fieldName);
  if (recordIndex < 0 || recordIndex >= recordCount_) return {};
  bool edited = state_ == dsEdit && recordIndex == current_;
  return field->TextOf(edited ? editBuffer_.data() : RecordBytes(recordIndex));
}

void TTable::AttachDataSource(TDataSource* source) {
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
    dataSources_.push_back(source);
}

void TTable::DetachDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

// By index: a link may detach its data source while it is told.
void TTable::Notify() {
  for (size_t i = 0; i < dataSources_.size(); ++i) dataSources_[i]->NotifyLinks();
}
