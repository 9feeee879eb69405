#pragma once
// Text in the table files is Windows code page 1254 (Turkish); inside the program it is UTF-8.
#include <string>
#include <string_view>

namespace os {

std::string Cp1254ToUtf8(std::string_view cp1254);
// Characters that code page 1254 cannot hold become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1254(std::string_view utf8);

}  // namespace os
