/*
 * Checks the string conversion and text helpers against fixed expected strings. The Conversions
 * fixture sets the decimal separator to a comma before each test and puts the old one back after,
 * so every float expectation uses ',' for decimals and shows grouping with '.'. The SameText,
 * UpperCase and LowerCase checks run under the C locale and under the Turkish locales the system
 * has, and then LC_CTYPE is restored.
 */
#include "platform/sysutils/sysutils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class Conversions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved so TearDown can restore it even after a failed expectation; otherwise later tests
    // would inherit the comma.
    saved_ = DecimalSeparator();
    SetDecimalSeparator(',');
  }
  void TearDown() override { SetDecimalSeparator(saved_); }
  char saved_ = '.';
};

TEST_F(Conversions, StrToIntAcceptsOnlyWholeNumbers) {
  EXPECT_EQ(StrToInt("3622"), 3622);
  EXPECT_EQ(StrToInt("  -12"), -12);
  // Each of these must throw: empty input, trailing letters or a newline, an inner blank, a lone
  // sign, and a value beyond int range. Leading blanks are accepted, as the line above shows.
  for (const char* bad : {"", "abc", "12x", "3622\n", "1 2", "99999999999", "-"})
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
}

TEST_F(Conversions, FloatsUseTheUsersSeparator) {
  EXPECT_EQ(FloatToStr(2.5), "2,5");
  EXPECT_EQ(FloatToStr(3), "3");
  EXPECT_DOUBLE_EQ(StrToFloat("2,25"), 2.25);
  EXPECT_THROW(StrToFloat("2,5x"), EConvertError);
}

TEST_F(Conversions, FormatFloatPatterns) {
  // The table expects 2.25 to become "2,3" but -2.675 to become "-2,67". It also expects -0.04 to
  // lose its sign once it rounds to zero.
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"0.0", 2.25, "2,3"},   {"0.00", 73.919, "73,92"}, {"0.000", 0.5, "0,500"},
      {"0", 2.5, "3"},        {"0.##", 1.5, "1,5"},      {"0.0", -0.04, "0,0"},
      {"#,##0", 1234567, "1.234.567"}, {"0.000", 0.3655, "0,365"}, {"0.0", 9.96, "10,0"},
      {"0", 0.5, "1"},        {"0.00", -2.675, "-2,67"}, {"0.000", 0, "0,000"},
      {"0.0", 123456789012.25, "123456789012,3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format;
}

// Folds A..Z only, whatever the C library's locale: under the Turkish one tolower leaves "I" as it
// is, which made "ARIAL" and "arial" differ.
TEST(SameText, FoldsTheAsciiLettersOnly) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {{"ARIAL", "arial", true}, {"sayisal.DB", "SAYISAL.db", true}, {"Tahoma", "Tahoma", true},
               {"", "", true},           {"abc", "abcd", false},             {"İ", "i", false},
               {"I", "ı", false},        {"Ç", "ç", false}};
  // A null argument only queries the locale. The result is copied at once because a later
  // setlocale call may overwrite it.
  const char* saved = setlocale(LC_CTYPE, nullptr);
  const std::string before = saved ? saved : "C";
  for (const char* locale : {"C", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"}) {
    // Locales the system lacks are skipped, so on a C-only machine only the first pass runs.
    if (!setlocale(LC_CTYPE, locale)) continue;
    for (const auto& c : cases) EXPECT_EQ(SameText(c.a, c.b), c.same) << locale << ": " << c.a << " ~ " << c.b;
    // Only A..Z and a..z change case; "İ" and "ç" keep their bytes.
    EXPECT_EQ(UpperCase("tabloid İç"), "TABLOID İç") << locale;
    EXPECT_EQ(LowerCase("TABLOID Iİ"), "tabloid iİ") << locale;
  }
  setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
