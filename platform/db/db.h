#pragma once
// Tables, fields and data sources over Paradox table files. A table reads its file once on Open
// and keeps every record in memory, in the table's own order; columns it is given stay in that
// memory copy and vanish on Close. Text is UTF-8 here and code page 1254 in the files.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/sysutils/sysutils.h"

enum TFieldType { ftUnknown, ftString, ftSmallint, ftInteger, ftFloat, ftDate };

class TField;
class TTable;
class TDataSource;
namespace paradox {
struct TableImage;
struct ShortColumn;
}

// One value of the current record, read like a plain member: `int n = Field->AsInteger;`.
template <class T, auto Get>
class FieldAccess {
 public:
  explicit FieldAccess(const TField* field) : field_(field) {}
  FieldAccess(const FieldAccess&) = delete;
  FieldAccess& operator=(const FieldAccess&) = delete;

  operator T() const { return get(); }
  T get() const { return (field_->*Get)(); }

  // Numbers compare through the conversion; text needs these.
  friend bool operator==(const FieldAccess& a, const T& b) requires(!std::is_arithmetic_v<T>) {
    return a.get() == b;
  }
  friend T operator+(const FieldAccess& a, const T& b) requires(!std::is_arithmetic_v<T>) {
    return a.get() + b;
  }
  friend T operator+(const T& a, const FieldAccess& b) requires(!std::is_arithmetic_v<T>) {
    return a + b.get();
  }

 private:
  const TField* field_;
};

// A column of the table. Reads follow the table's current record; an empty value reads 0 as a
// number and "" as text.
class TField {
 public:
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  std::string Name;  // the component name, e.g. "Table1R1"; free for the caller

  const std::string& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  // Characters of a text field as declared (0: any size) or, once open, as in the file.
  int Size() const { return size_; }
  TTable* DataSet() const { return table_; }

  bool IsNull() const;

  int GetAsInteger() const;
  std::string GetAsString() const;
  double GetAsFloat() const;
  // Days since 30.12.1899.
  double GetAsDateTime() const;
  std::string DisplayText() const { return GetAsString(); }

  FieldAccess<int, &TField::GetAsInteger> AsInteger{this};
  FieldAccess<std::string, &TField::GetAsString> AsString{this};
  FieldAccess<double, &TField::GetAsFloat> AsFloat{this};
  FieldAccess<double, &TField::GetAsDateTime> AsDateTime{this};

 protected:
  TField(TFieldType type, std::string fieldName, int size);

 private:
  friend class TTable;
  struct Binding {
    int fileType = 0;  // the Paradox field type
    int offset = 0;    // in the record
    int length = 0;    // bytes in the record
    int def = -1;      // its place in the file's field list
  };

  // Readers take the field's own bytes in a record (nullptr: no record).
  std::string TextOf(const unsigned char* p) const;
  int IntegerOf(const unsigned char* p) const;
  double FloatOf(const unsigned char* p) const;
  double DateTimeOf(const unsigned char* p) const;
  bool IsNullIn(const unsigned char* p) const;
  // A two-byte field's value is kept decoded by the table; it is encoded into `scratch` to read.
  const unsigned char* CurrentBytes(unsigned char (&scratch)[2]) const;
  template <class R>
  R ReadCurrent(R (TField::*reader)(const unsigned char*) const) const {
    unsigned char scratch[2];
    return (this->*reader)(CurrentBytes(scratch));
  }
  [[noreturn]] void CannotAccessAs(const char* typeName) const;

  TFieldType dataType_;
  std::string fieldName_;
  int size_;
  TTable* table_ = nullptr;
  Binding binding_;
};

class TSmallintField : public TField {
 public:
  explicit TSmallintField(std::string fieldName, int size = 0);
  FieldAccess<int, &TField::GetAsInteger> Value{this};
};

class TIntegerField : public TField {
 public:
  explicit TIntegerField(std::string fieldName, int size = 0);
  FieldAccess<int, &TField::GetAsInteger> Value{this};
};

class TFloatField : public TField {
 public:
  explicit TFloatField(std::string fieldName, int size = 0);
  FieldAccess<double, &TField::GetAsFloat> Value{this};
};

// AsString is the Turkish short date "dd.MM.yyyy"; Value is AsDateTime.
class TDateField : public TField {
 public:
  explicit TDateField(std::string fieldName, int size = 0);
  FieldAccess<double, &TField::GetAsDateTime> Value{this};
};

class TStringField : public TField {
 public:
  explicit TStringField(std::string fieldName, int size = 0);
  FieldAccess<std::string, &TField::GetAsString> Value{this};
};

// A field of a type this layer does not read: it reads empty.
class TUnknownField : public TField {
 public:
  explicit TUnknownField(std::string fieldName, int size = 0);
};

// Told about every change a data source sees: open, close, move, new column values, and the
// data source or its table going away. A link belongs to at most one data source.
class TDataLink {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();  // leaves its data source
  virtual void DataSetChanged() = 0;
  // The data source it is registered with; nullptr once that is destroyed.
  TDataSource* LinkedSource() const { return source_; }

 private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
};

// `DataSource->DataSet = Table1;` registers the data source with the table.
class DataSetProperty {
 public:
  explicit DataSetProperty(TDataSource* owner) : owner_(owner) {}
  DataSetProperty(const DataSetProperty&) = delete;
  DataSetProperty& operator=(TTable* table);
  DataSetProperty& operator=(const DataSetProperty& other) { return *this = other.get(); }
  operator TTable*() const { return table_; }
  TTable* operator->() const { return table_; }
  TTable* get() const { return table_; }

 private:
  friend class TTable;
  TDataSource* owner_;
  TTable* table_ = nullptr;
};

class TDataSource {
 public:
  TDataSource() = default;
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  std::string Name;
  DataSetProperty DataSet{this};

  // Adding takes the link from any data source it was on.
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

 private:
  friend class TTable;
  friend class DataSetProperty;
  void NotifyLinks();

  std::vector<TDataLink*> links_;
};

// A Paradox table in memory. Open reads "DatabaseName/TableName" (the name found without
// regard to case, ".db" when it has no extension). Records come in the table's own order: for a
// keyed table the order of its data blocks' chain, which is the primary index's order.
class TTable {
 public:
  TTable();
  ~TTable();
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  std::string Name;
  std::string DatabaseName;  // the folder
  std::string TableName;
  // Kept as the form sets it. Column values set are held in memory whatever its value: nothing
  // is ever written back to the table files.
  bool CachedUpdates = false;

  bool Active() const { return active_; }
  void SetActive(bool active);
  // Throws Exception when the table is missing or damaged, or a persistent field does not
  // match; the table then stays closed.
  void Open();
  // Drops every record and every column set.
  void Close();

  void First();
  void Last();
  void Next() { MoveBy(1); }
  // Returns how many records it moved; stops at either end and sets Eof or Bof there.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return recordCount_ == 0; }
  int RecordCount() const;
  int RecNo() const;  // 1-based; 0 when the table is empty
  void SetRecNo(int recNo);

  // Persistent fields, declared while the table is closed; the table owns them. With any of them
  // only these are available; without, every field of the file is.
  template <class F>
  F* AddField(std::string fieldName, int size = 0) {
    auto field = std::make_unique<F>(std::move(fieldName), size);
    F* raw = field.get();
    AdoptPersistentField(std::move(field));
    return raw;
  }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const;
  TField* FindField(const std::string& fieldName) const;  // nullptr when there is none
  TField* FieldByName(const std::string& fieldName) const;  // throws when there is none
  // Text of any record (0-based, with the columns set) without moving the cursor: for grids.
  std::string DisplayText(int recordIndex, const std::string& fieldName) const;
  // While a grid draws a row, field reads show that record (0-based) instead of the current
  // one; the cursor does not move and nobody is told. -1 (and Close) goes back to the current.
  void SetDisplayRecord(int recordIndex) { displayRecord_ = recordIndex; }

  // A whole small-integer column at once, for scans over every record: the values of `field` in
  // table order, as last set (an empty value reads 0). Valid until the next SetSmallintColumn,
  // Close or Open. The cursor does not move.
  std::span<const int16_t> SmallintColumn(const TField* field) const;
  // Sets `field` of every record to values[i], in memory only; the cursor does not move and data
  // sources are told once.
  void SetSmallintColumn(TField* field, std::span<const int16_t> values);
  // A whole date column the same way: day numbers since 1 January of year 1 (that day being 1),
  // 0 for an empty date.
  std::span<const int32_t> DateColumn(const TField* field) const;

 private:
  friend class TField;
  friend class TDataSource;
  friend class DataSetProperty;

  void AdoptPersistentField(std::unique_ptr<TField> field);
  void AttachDataSource(TDataSource* source);
  void DetachDataSource(TDataSource* source);
  void Notify();
  void CheckActive() const;
  void BindFields(const paradox::TableImage& image);
  const unsigned char* RecordBytes(int index) const;
  // The field's bytes in record `index`; a short field's come from its column, encoded into
  // `scratch`.
  const unsigned char* FieldBytes(const TField& field, int index, unsigned char (&scratch)[2]) const;
  int ShownRecord() const;
  const paradox::ShortColumn& Column(int def) const;
  paradox::ShortColumn& EditableColumn(int def);

  std::vector<std::unique_ptr<TField>> persistentFields_;
  std::vector<std::unique_ptr<TField>> dynamicFields_;
  std::vector<TField*> fields_;
  std::vector<TDataSource*> dataSources_;

  bool active_ = false;
  int recordCount_ = 0;
  // The file as read, shared with every table open on it; nothing set ever goes into it. Short
  // fields are read from its decoded columns, other fields from its records.
  std::shared_ptr<const paradox::TableImage> image_;
  // This table's own copy of each short column it was given values for.
  std::vector<std::unique_ptr<paradox::ShortColumn>> editedColumns_;
  int current_ = 0;
  int displayRecord_ = -1;
  bool bof_ = true;
  bool eof_ = true;
};
