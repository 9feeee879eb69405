/*
 * Checks code page 1254 to UTF-8 conversion both ways: Turkish and symbol pairs, a round trip of
 * bytes 1 to 255, and '?' for UTF-8 that is malformed or has no 1254 form.
 */
#include "platform/os/codepage.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::string cp1254;
  std::string utf8;
};

TEST(CodePage, TurkishLettersBothWays) {
  const Case cases[] = {
      {"\xC7\x45KILIS", "ÇEKILIS"},
      {"Say\xFDsal", "Sayısal"},
      {"\xDD\xFEte \xD0\xF0 \xDE\xFE \xFD", "İşte Ğğ Şş ı"},
      {"\x80 \x99", "€ ™"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::Cp1254ToUtf8(c.cp1254), c.utf8);
    EXPECT_EQ(os::Utf8ToCp1254(c.utf8), c.cp1254);
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(os::Utf8ToCp1254(os::Cp1254ToUtf8(all)), all);
}

TEST(CodePage, UnrepresentableAndMalformedBecomeQuestionMarks) {
  // Each leftover byte of the unfinished sequence gives its own '?'.
  EXPECT_EQ(os::Utf8ToCp1254("a\xE2\x82"), "a??");   // cut-off sequence
  EXPECT_EQ(os::Utf8ToCp1254("\xE4\xB8\xAD"), "?");   // CJK
  EXPECT_EQ(os::Utf8ToCp1254("\xFFx"), "?x");
}

}  // namespace
