#pragma once
// Where a table's file is: the name is compared without regard to case, as on the system the
// table names come from ("sayisal.db" opens "sayisal.DB").
#include <optional>
#include <string>

namespace paradox {

// `folder` may be empty (the current folder); a name without extension gets ".db".
std::string TableFilePath(const std::string& folder, const std::string& tableName);
// The existing file that TableFilePath names, matched without regard to case: the one file every
// place that names a table file (opening it, replacing it) means, however it spells the name
// (os::FindFileNoCase). nullopt when there is none.
std::optional<std::string> FindTableFile(const std::string& folder, const std::string& tableName);

}  // namespace paradox
