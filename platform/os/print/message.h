#pragma once
#include <string>
#include <string_view>

namespace os::print {

inline constexpr std::string_view kDetailMark = "\nAyrıntı: ";

// A reply made only of protocol keywords ("processing-to-stop-point", "job-canceled-by-user,
// job-printing"): lowercase words joined by hyphens, listed with commas. Words side by side with
// no hyphen among them ("the printer failed") are a sentence, not a list.
bool OnlyKeywords(std::string_view reply);

// What happened and what to do, in the user's words; CUPS's or our check's own words only after
// it, unless they are only keywords, which tell a person nothing.
inline std::string WithDetail(const std::string& message, const std::string& detail) {
  return detail.empty() || OnlyKeywords(detail) ? message : message + std::string(kDetailMark) + detail;
}

// The detail of a message made by WithDetail; empty when it has none.
inline std::string DetailOf(const std::string& message) {
  const std::size_t at = message.find(kDetailMark);
  return at == std::string::npos ? std::string() : message.substr(at + kDetailMark.size());
}

}  // namespace os::print
