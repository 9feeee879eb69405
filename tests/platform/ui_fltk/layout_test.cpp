#include "platform/ui/fltk/layout.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(l.viewWidth, c.clientW - (c.vertical ? 17 : 0)) << c.why;
  }
}

TEST(ScrollLayout, AHiddenBarNeverShows) {
  ScrollLayout l = ComputeScrollLayout(100, 100, 500, 500, 17, /*allowHorizontal=*/false, true);
  EXPECT_FALSE(l.horizontal);
  EXPECT_TRUE(l.vertical);
  EXPECT_EQ(l.maxX, 0);
}

TEST(FileFilter, BecomesTheChoosersNamedPatterns) {
  struct Case {
    const char* filter;
    const char* expected;
  };
  const Case cases[] = {
      {"Zuvmar Dosyası (*.zuv)|*.zuv", "Zuvmar Dosyası (*.zuv)"},
      {"Zuvmar Dosyası (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*", "Zuvmar Dosyası (*.zuv)\tTüm Dosyalar (*)"},
      {"Ayarlar|*.prt", "Ayarlar (*.prt)"},
      {"Metin (*.txt;*.csv)|*.txt;*.csv", "Metin (*.{txt,csv})"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooserFilter(c.filter), c.expected) << c.filter;
}

TEST(FileName, TakesTheDefaultExtensionOnlyWhenItHasNone) {
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", "zuv"), "/home/u/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", ".zuv"), "/home/u/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon.txt", "zuv"), "/home/u/zezi/kupon.txt");
  EXPECT_EQ(WithDefaultExt("/home/u.v/zezi/kupon", "zuv"), "/home/u.v/zezi/kupon.zuv");
  EXPECT_EQ(WithDefaultExt("/home/u/zezi/kupon", ""), "/home/u/zezi/kupon");
}

TEST(TextLines, BreaksAtLineEndsAndWrapsAtBlanks) {
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  EXPECT_EQ(TextLines("Kupon\r\nTara", false, 0, width), (std::vector<std::string>{"Kupon", "Tara"}));
  EXPECT_EQ(TextLines("bir iki üçdört", true, 70, width), (std::vector<std::string>{"bir iki", "üçdört"}));
  EXPECT_EQ(TextLines("uzunkelime x", true, 30, width), (std::vector<std::string>{"uzunkelime", "x"}));
  EXPECT_EQ(TextLines("", true, 30, width), (std::vector<std::string>{""}));
}

}  // namespace
