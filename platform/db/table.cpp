/*
 * Binds a TTable's fields to a Paradox table image and moves a current-record cursor over it,
 * telling every attached data source of each change. Open reads the image, which may be shared
 * with other tables on the same file, and binds the fields before marking the table active. Field
 * reads go through FieldBytes, which points into the image's record bytes, except for short
 * fields, whose values come from a decoded column. Edits to a short column go to the table's own
 * copy, leaving the shared image unchanged.
 */
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/db/db.h"
#include "platform/db/paradox_file.h"
#include "platform/db/paradox_values.h"
#include "platform/db/table_path.h"

using namespace paradox;

namespace {

// ftUnknown accepts any file type. Integer fields take both long and autoincrement columns, and
// float fields take both number and currency ones.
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

// Field names compare like the table engine's: letters of either case match.
const FieldDef* FindDef(const TableImage& image, const std::string& name) {
  for (const FieldDef& def : image.fields)
    if (SameText(def.name, name)) return &def;
  return nullptr;
}

void CheckMatches(const TField& field, const FieldDef* def) {
  const std::string& name = field.FieldName();
  if (!def) throw Exception("Alan bulunamadı: " + name);
  if (!Accepts(field.DataType(), def->type)) throw Exception("Alan türü uyumsuz: " + name);
  // A persistent string field of size 0 takes any length; BindFields then gives it the table's
  // length.
  if (field.DataType() == ftString && field.Size() != 0 && field.Size() != def->length)
    throw Exception("Alan boyu uyumsuz: " + name + " (beklenen " + IntToStr(field.Size()) + ", tabloda " +
                    IntToStr(def->length) + ")");
}

}  // namespace

TTable::TTable() = default;

TTable::~TTable() {
  // The list is emptied first, so dataSources_ is already empty while the sources are walked.
  // Every back-pointer is cleared before any link is told, so no link reaches this table.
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
  std::shared_ptr<const TableImage> image = ReadSharedTable(*path);
  // BindFields runs before image_ and active_ change, so a field mismatch throws with the table
  // still closed.
  BindFields(*image);
  recordCount_ = image->recordCount;
  image_ = std::move(image);
  editedColumns_.clear();
  editedColumns_.resize(image_->fields.size());
  active_ = true;
  current_ = 0;
  bof_ = true;
  eof_ = recordCount_ == 0;
  Notify();
}

// Checks every field before binding any, so a mismatch leaves the table as it was.
void TTable::BindFields(const TableImage& image) {
  auto bind = [this, &image](TField& field, const FieldDef& def) {
    field.table_ = this;
    // The def index is the description's position in image.fields, found by pointer difference, so
    // def must be an element of that vector. That index later picks the field's short and date
    // columns.
    field.binding_ = {def.type, def.offset, def.length, static_cast<int>(&def - image.fields.data())};
    if (field.DataType() == ftString) field.size_ = def.length;
  };
  if (persistentFields_.empty()) {
    // Created fields are collected aside, and only then replace the old dynamic ones.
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
  image_.reset();
  editedColumns_.clear();
  recordCount_ = 0;
  current_ = 0;
  displayRecord_ = -1;
  bof_ = eof_ = true;
  dynamicFields_.clear();
  fields_.clear();
  // Persistent fields stay listed while the table is closed, so they can still be looked up.
  for (auto& field : persistentFields_) fields_.push_back(field.get());
  Notify();
}

void TTable::CheckActive() const {
  if (!active_) throw Exception("Tablo kapalı: " + TableName);
}

void TTable::First() {
  CheckActive();
  current_ = 0;
  bof_ = true;
  eof_ = recordCount_ == 0;
  Notify();
}

void TTable::Last() {
  CheckActive();
  current_ = std::max(recordCount_ - 1, 0);
  eof_ = true;
  bof_ = recordCount_ == 0;
  Notify();
}

int TTable::MoveBy(int distance) {
  CheckActive();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  bof_ = eof_ = false;
  // Example: with five records, current_ 3 and distance 4, the target is 7. It is clamped to 4
  // with eof_ set, and 1 is returned.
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
  if (recordCount_ == 0) return;
  // Out-of-range numbers are clamped: 0 goes to the first record and a number past the end goes to
  // the last. Both edge flags are cleared.
  current_ = std::clamp(recNo, 1, recordCount_) - 1;
  bof_ = eof_ = false;
  Notify();
}

const ShortColumn& TTable::Column(int def) const {
  // Once a table makes its own edited copy, that copy replaces the shared image's column for every
  // read.
  return editedColumns_[def] ? *editedColumns_[def] : image_->shortColumns[def];
}

ShortColumn& TTable::EditableColumn(int def) {
  // The first edit copies the image's column, because the image is shared and const.
  if (!editedColumns_[def]) editedColumns_[def] = std::make_unique<ShortColumn>(image_->shortColumns[def]);
  return *editedColumns_[def];
}

const unsigned char* TTable::RecordBytes(int index) const {
  return image_->bytes.get() + image_->recordOffsets[index];
}

// The record field reads show: the grid's row while it draws, else the current one.
int TTable::ShownRecord() const {
  return displayRecord_ >= 0 && displayRecord_ < recordCount_ ? displayRecord_ : current_;
}

const unsigned char* TTable::FieldBytes(const TField& field, int index, unsigned char (&scratch)[2]) const {
  // No bytes are returned when there are no records or the field is unbound (def below 0).
  if (recordCount_ == 0 || field.binding_.def < 0) return nullptr;
  const ShortColumn& column = Column(field.binding_.def);
  // Only short fields have a decoded column; every other field points straight into its record. A
  // short value is re-encoded into the caller's two-byte scratch, so edited values read like file
  // bytes.
  if (column.values.empty()) return RecordBytes(index) + field.binding_.offset;
  column.Encode(index, scratch);
  return scratch;
}

std::span<const int16_t> TTable::SmallintColumn(const TField* field) const {
  CheckActive();
  if (!field || field->DataSet() != this || field->binding_.fileType != kShort)
    throw Exception("Küçük tamsayı alanı değil: " + (field ? field->FieldName() : std::string()));
  return Column(field->binding_.def).values;
}

void TTable::SetSmallintColumn(TField* field, std::span<const int16_t> values) {
  (void)SmallintColumn(field);
  if (values.size() != static_cast<size_t>(recordCount_))
    throw Exception("Değer sayısı kayıt sayısını tutmuyor: " + field->FieldName());
  // INT16_MIN is refused because PutShort would write it as 0x8000 ^ 0x8000 = 0. Those two zero
  // bytes read back as an empty value.
  if (std::find(values.begin(), values.end(), INT16_MIN) != values.end())
    throw Exception("Değer aralık dışında: " + IntToStr(INT16_MIN) + " ('" + field->FieldName() + "' alanı)");
  ShortColumn& column = EditableColumn(field->binding_.def);
  std::copy(values.begin(), values.end(), column.values.begin());
  std::fill(column.empty.begin(), column.empty.end(), 0);
  Notify();
}

std::span<const int32_t> TTable::DateColumn(const TField* field) const {
  CheckActive();
  if (!field || field->DataSet() != this || field->binding_.fileType != kDate)
    throw Exception("Tarih alanı değil: " + (field ? field->FieldName() : std::string()));
  // Decoded on the first request and kept in the image, which tables open on the same file may
  // share.
  return paradox::DateColumn(*image_, field->binding_.def);
}

TField* TTable::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw Exception("Alan sırası aralık dışında: " + IntToStr(index));
  return fields_[index];
}

// Field names compare like the table engine's: letters of either case match.
TField* TTable::FindField(const std::string& fieldName) const {
  for (TField* field : fields_)
    if (SameText(field->FieldName(), fieldName)) return field;
  return nullptr;
}

TField* TTable::FieldByName(const std::string& fieldName) const {
  TField* field = FindField(fieldName);
  if (!field) throw Exception("Alan bulunamadı: " + fieldName);
  return field;
}

std::string TTable::DisplayText(int recordIndex, const std::string& fieldName) const {
  CheckActive();
  TField* field = FieldByName(fieldName);
  // An unknown field name throws, but a record index out of range gives empty text.
  if (recordIndex < 0 || recordIndex >= recordCount_) return {};
  unsigned char scratch[2];
  return field->TextOf(FieldBytes(*field, recordIndex, scratch));
}

void TTable::AttachDataSource(TDataSource* source) {
  // A source attached twice is kept only once, so it is told once per change.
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
