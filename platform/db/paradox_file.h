#pragma once
// Reads a whole Paradox table file into memory. Everything pxlib would trust blindly (header
// sizes, field descriptions, the chain of data blocks) is checked first, so a damaged file ends in
// an Exception, never in a crash.
#include <string>
#include <vector>

namespace paradox {

struct FieldDef {
  std::string name;  // UTF-8
  int type = 0;      // FieldType
  int offset = 0;    // in the record
  int length = 0;    // bytes
};

struct TableImage {
  std::vector<FieldDef> fields;
  bool keyed = false;
  int recordSize = 0;
  int recordCount = 0;
  // recordCount records of recordSize bytes, in the order of the data blocks' chain.
  std::vector<unsigned char> records;
};

// Throws Exception with a Turkish message when the file cannot be read or is damaged.
TableImage ReadTable(const std::string& path);
// The same for a file already in memory; `name` only goes into messages.
TableImage ParseTable(std::vector<unsigned char> bytes, const std::string& name);

}  // namespace paradox
