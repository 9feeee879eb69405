#pragma once
// Test tables written with pxlib directly, and a way to store a keyed table's data blocks in an
// order other than their chain.
#include <string>
#include <variant>
#include <vector>

namespace fixture {

struct Field {
  std::string name;  // UTF-8; stored in code page 1254
  int type;          // pxlib's pxf... code
  int length;
};

// Empty, a number (short, long, date as Paradox day, or number) or a UTF-8 text.
using Value = std::variant<std::monostate, long, double, std::string>;
using Row = std::vector<Value>;

struct Options {
  int keyFields = 0;     // > 0: a keyed table
  int maxTableSize = 0;  // block size in KiB; 0 leaves pxlib's choice
  int fileType = 2;      // pxlib's pxfFileTyp... code; 2: a table without a key
  int codePage = 0;      // the header's code page; 0 leaves pxlib's choice
};

void WriteTable(const std::string& path, const std::vector<Field>& fields, const std::vector<Row>& rows,
                const Options& options = {});

// The primary index of a table keyed on its first field, as pxlib builds it.
void WritePrimaryIndex(const std::string& dbPath, const std::string& pxPath);

// A composite secondary index beside the table at `dbPath`, as pxlib writes the two files:
// "<stem>.XG0" with one entry per record (R1, TARIH and a hint) and "<stem>.YG0" indexing it.
// Their headers are what such files carry; their entries are not a working index.
void WriteSecondaryIndexes(const std::string& dbPath, int records);

// The seventeen fields of the draw record.
std::vector<Field> DrawFields();
// A draw row: date, running number, six numbers, SS empty or given, B fields empty.
Row DrawRow(int year, int month, int day, const std::string& number, std::vector<long> numbers);

// Moves the data blocks so that the file holds them in the reverse of their chain order, fixing
// the chain links and the header's first and last block: the records' order stays as it was.
void StoreBlocksReversed(const std::string& path);

// The first short field of every record, in the order pxlib itself reads them.
std::vector<int> PxlibShortColumn(const std::string& path, int offset);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace fixture
