#pragma once
#include <string>

namespace os::print {

// What happened and what to do, in the user's words; CUPS's or our check's own words only after it.
inline std::string WithDetail(const std::string& message, const std::string& detail) {
  return detail.empty() ? message : message + "\nAyrıntı: " + detail;
}

}  // namespace os::print
