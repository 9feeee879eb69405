#pragma once
// Cheap checks of the index files beside a Paradox table, which the table reader never reads:
// the header must name the right kind of file and describe it as it is on the disk (the blocks
// it counts fill the file exactly and hold its records), so a cut, padded or foreign file is
// known by its header alone.
#include <string>

namespace paradox {

enum class IndexKind {
  kPrimary,         // "<table>.PX"
  kSecondary,       // "<table>.XGn": a composite secondary index, laid out like a table
  kSecondaryIndex,  // "<table>.YGn": the index of that, laid out like a primary index
};

// Throws Exception with a Turkish message naming the file and what is wrong with it.
void CheckIndexFile(const std::string& path, IndexKind kind);

// CheckIndexFile for a primary index, which must also fit the (already checked) table at
// `tablePath`: keyed, with one index field per key field and entries of the keys plus six bytes.
void CheckPrimaryIndex(const std::string& path, const std::string& tablePath);

}  // namespace paradox
