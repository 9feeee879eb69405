/*
 * Checks the display-free helpers behind scrolling, file dialogs, text wrapping and window
 * placement by feeding each one fixed inputs and comparing what it returns. Most tests are tables
 * whose rows carry a reason string that gtest prints when a row fails. Only the sorting test
 * depends on the machine: it skips when no Turkish locale exists and none can be built from locale
 * sources into a temporary folder.
 */
#include "platform/ui/fltk/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

// Each bar takes 17 pixels from the other direction, so one bar can force the other. For the row
// {1001, 400, 990, 542}, the height forces the vertical bar, the view narrows to 984, and the
// horizontal bar follows; that gives maxX 990 - 984 = 6 and maxY 542 - 383 = 159.
TEST(ScrollLayout, BarsAppearOnlyWhenTheContentsDoNotFit) {
  struct Case {
    int clientW, clientH, contentW, contentH;
    bool horizontal, vertical;
    int maxX, maxY;
    const char* why;
  };
  const Case cases[] = {
      {1001, 616, 990, 542, false, false, 0, 0, "the main window at its designed size"},
      {1001, 400, 990, 542, true, true, 6, 159, "too low: the vertical bar narrows it below 990"},
      {800, 616, 990, 542, true, false, 190, 0, "too narrow only"},
      {808, 306, 790, 616, false, true, 0, 310, "the coupon box: five panels fit beside its bar"},
      {100, 100, 100, 100, false, false, 0, 0, "exactly fitting"},
      {100, 100, 150, 90, true, true, 67, 7, "the horizontal bar leaves too little height"},
  };
  for (const Case& c : cases) {
    ScrollLayout l = ComputeScrollLayout(c.clientW, c.clientH, c.contentW, c.contentH, 17);
    EXPECT_EQ(l.horizontal, c.horizontal) << c.why;
    EXPECT_EQ(l.vertical, c.vertical) << c.why;
    EXPECT_EQ(l.maxX, c.maxX) << c.why;
    EXPECT_EQ(l.maxY, c.maxY) << c.why;
    // The view loses the bar's width only when the vertical bar shows.
    EXPECT_EQ(l.viewWidth, c.clientW - (c.vertical ? 17 : 0)) << c.why;
  }
}

TEST(ScrollLayout, AHiddenBarNeverShows) {
  // The horizontal bar is refused here, so maxX stays 0 although the contents are five times wider
  // than the client.
  ScrollLayout l = ComputeScrollLayout(100, 100, 500, 500, 17, /*allowHorizontal=*/false, true);
  EXPECT_FALSE(l.horizontal);
  EXPECT_TRUE(l.vertical);
  EXPECT_EQ(l.maxX, 0);
}

TEST(FileFilter, ParsesNamesAndPatterns) {
  // Names and patterns alternate between bars, which gives three filters. A pattern list splits at
  // semicolons with the blanks around them dropped.
  auto filters = ParseFilter("Data Dosyaları (*.zuv)|*.zuv|Metin (*.txt;*.csv)|*.txt; *.csv|Tüm Dosyalar (*.*)|*.*");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].name, "Data Dosyaları (*.zuv)");
  EXPECT_TRUE(filters[0].Matches("kupon.zuv"));
  EXPECT_TRUE(filters[0].Matches("KUPON.ZUV"));
  // Matching takes the whole name and ignores case, so a trailing ".txt" spoils the ".zuv" match.
  EXPECT_FALSE(filters[0].Matches("kupon.zuv.txt"));
  EXPECT_TRUE(filters[1].Matches("a.csv"));
  EXPECT_FALSE(filters[1].Matches("a.zuv"));
  EXPECT_TRUE(filters[2].Matches("adsız"));  // "*.*" takes names without an extension too
  EXPECT_TRUE(ParseFilter("").empty());
}

TEST(FileName, ATypedNameIsResolvedFromTheFolderShown) {
  struct Case {
    const char* typed;
    const char* path;
  } cases[] = {
      {"kupon1", "/ev/u/zezi/kupon1"},
      {"  şanslı ", "/ev/u/zezi/şanslı"},
      {"/tmp/a/b.zuv", "/tmp/a/b.zuv"},
      {"../diğer/kupon2", "/ev/u/diğer/kupon2"},
      {"./alt/", "/ev/u/zezi/alt"},
      {"~/x.zuv", "/home/u/x.zuv"},
      {"~", "/home/u"},
      {"/", "/"},
  };
  // The typed name is trimmed, taken relative to the folder shown, cleared of "." and "..",
  // stripped of a trailing slash, and a leading "~" becomes the home given.
  for (const Case& c : cases) EXPECT_EQ(ResolveTypedName("/ev/u/zezi", c.typed, "/home/u"), c.path) << c.typed;
}

TEST(FileName, TakesTheDefaultExtensionOnlyWhenItHasNone) {
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", "zuv"), "/home/u/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", ".zuv"), "/home/u/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon.txt", "zuv"), "/home/u/zezi/kupon.txt");
  // A dot in a folder name is no extension, so the default is still added.
  EXPECT_EQ(WithDefaultExt("/home/u.v/zezi/kupon", "zuv"), "/home/u.v/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", ""), "/home/u/zezi/kupon");
}

// Turkish as the system has it, or built from the locale sources into `dir` for this process.
bool TurkishLocale(const TempDir& dir, std::locale& locale) {
  try {
    locale = std::locale("tr_TR.UTF-8");
    return true;
  } catch (const std::runtime_error&) {
  }
  // If the system has no such locale, it is compiled into the temporary folder with the shell's
  // output discarded.
  std::string build = "localedef -i tr_TR -f UTF-8 " + dir.Path("tr_TR.UTF-8") + " >/dev/null 2>&1";
  std::system(build.c_str());  // warns, and says so in its status, even when it built the locale
  // Success is judged by the built collation file, since the command's status cannot be relied on.
  if (!std::filesystem::exists(dir.Path("tr_TR.UTF-8/LC_COLLATE"))) return false;
  // LOCPATH sends the lookup to the temporary folder only while the locale is constructed, and is
  // cleared again right after.
  setenv("LOCPATH", dir.Path().c_str(), 1);
  try {
    locale = std::locale("tr_TR.UTF-8");
  } catch (const std::runtime_error&) {
  }
  unsetenv("LOCPATH");
  // Even a locale that loaded must really collate: the one-byte "c" has to sort before the
  // two-byte sequence, or the locale is refused.
  return std::use_facet<std::collate<char>>(locale).compare("c", "c" + 1, "\xC3\xA7", "\xC3\xA7" + 2) < 0;
}

TEST(FileName, ListsSortInTheUsersLanguage) {
  TempDir dir;
  std::locale turkish;
  if (!TurkishLocale(dir, turkish)) GTEST_SKIP() << "no Turkish locale and no locale sources to build one";
  std::vector<std::string> names = {"Ödül", "çarşamba", "İstanbul", "ılık", "şanslı", "cuma", "dün"};
  SortForLocale(names, turkish);
  // In the expected order, dotless ı comes before dotted İ, and ç and ş follow their plain
  // letters.
  EXPECT_EQ(names, (std::vector<std::string>{"cuma", "çarşamba", "dün", "ılık", "İstanbul", "Ödül", "şanslı"}));
}

TEST(TextLines, BreaksAtLineEndsAndWrapsAtBlanks) {
  // Every byte counts as 10 pixels.
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  EXPECT_EQ(TextLines("Kupon\r\nTara", false, 0, width), (std::vector<std::string>{"Kupon", "Tara"}));
  EXPECT_EQ(TextLines("bir iki üçdört", true, 70, width), (std::vector<std::string>{"bir iki", "üçdört"}));
  // A single word wider than the limit stays whole; an empty text still gives one empty line.
  EXPECT_EQ(TextLines("uzunkelime x", true, 30, width), (std::vector<std::string>{"uzunkelime", "x"}));
  EXPECT_EQ(TextLines("", true, 30, width), (std::vector<std::string>{""}));
}

TEST(FitIntoArea, CutsASideTooLongForTheWorkAreaAndMovesItsWindowToTheStart) {
  const FrameExtents frame{4, 4, 30, 4};
  const Rect area{0, 25, 800, 575};  // below a panel
  struct Case {
    Rect client, fitted;
  };
  // The rows take the frame's 30 as the title above. For the "too tall" row, 575 - 30 - 4 = 541,
  // and the top moves to 25 + 30 = 55; a side that already fits keeps its position even above that
  // start.
  const Case cases[] = {
      {{100, 20, 592, 741}, {100, 55, 592, 541}},  // too tall
      {{50, 60, 900, 300}, {4, 60, 792, 300}},     // too wide
      {{0, 0, 1000, 700}, {4, 55, 792, 541}},      // both
      {{10, 0, 300, 200}, {10, 0, 300, 200}},      // fits: left where it is
      {{10, 40, 792, 541}, {10, 40, 792, 541}},    // fits exactly
  };
  for (const Case& c : cases) EXPECT_EQ(FitIntoArea(c.client, frame, area), c.fitted);
}

TEST(PlaceInArea, MovesAWindowWhoseFrameSticksOutJustInsideTheWorkArea) {
  const FrameExtents frame{5, 5, 24, 5};
  const Rect area{0, 0, 800, 574};  // above a panel
  struct Case {
    Rect client, placed;
  };
  // For the third row, the right frame edge 600 + 300 + 5 passes 800, so x becomes 800 - 5 - 300 =
  // 495; likewise y becomes 574 - 5 - 200 = 369.
  const Case cases[] = {
      {{5, 0, 790, 540}, {5, 24, 790, 540}},       // the title bar above the screen
      {{0, 0, 300, 200}, {5, 24, 300, 200}},       // the frame's left edge too
      {{600, 500, 300, 200}, {495, 369, 300, 200}},  // past the right edge and into the panel
      {{100, 50, 300, 200}, {100, 50, 300, 200}},  // inside: left where it is
      {{5, 24, 790, 545}, {5, 24, 790, 545}},      // fills the area exactly
      {{40, 40, 900, 700}, {5, 24, 900, 700}},     // larger than the area: its title bar inside
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceInArea(c.client, frame, area), c.placed);
}

// A word wider than the box is broken between letters, never inside one.
TEST(FittedLines, BreaksAWordTooLongForTheBox) {
  auto width = [](const std::string& s) {
    int letters = 0;
    // Only bytes that do not continue a UTF-8 letter are counted, so each letter costs 10 and a
    // line holds at most 20 letters.
    for (unsigned char c : s) letters += (c & 0xC0) != 0x80;
    return letters * 10;
  };
  const std::string path = "/home/" + std::string(40, 'a') + "ş" + std::string(20, 'b') + ".zuv";
  const std::vector<std::string> lines = FittedLines("Dosya yazılamadı: " + path + " tamam", 200, width);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(width(line), 200) << line;
    joined += line;
  }
  EXPECT_EQ(lines.front(), "Dosya yazılamadı:");
  EXPECT_EQ(lines.back(), "tamam");
  // The blanks where lines break are dropped, and the path's pieces join back unchanged.
  EXPECT_EQ(joined, "Dosya yazılamadı:" + path + "tamam");
  EXPECT_EQ(FittedLines("bir iki", 200, width), (std::vector<std::string>{"bir iki"}));
}

}  // namespace
