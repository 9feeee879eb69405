#pragma once
#include <string>
#include <string_view>

namespace os::print {

inline constexpr std::string_view kDetailMark = "\nAyrıntı: ";

// What happened and what to do, in the user's words; CUPS's or our check's own words only after it.
inline std::string WithDetail(const std::string& message, const std::string& detail) {
  return detail.empty() ? message : message + std::string(kDetailMark) + detail;
}

// The detail of a message made by WithDetail; empty when it has none.
inline std::string DetailOf(const std::string& message) {
  const std::size_t at = message.find(kDetailMark);
  return at == std::string::npos ? std::string() : message.substr(at + kDetailMark.size());
}

}  // namespace os::print
