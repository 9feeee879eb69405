// The statistics window's help page, read against the charts as they are drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "main/number_chart.h"

namespace {

// The page with every run of white space as one space, as a browser shows it.
std::string ReadPage() {
  std::ifstream in(ZUV_STATISTICS_HELP_PAGE, std::ios::binary);
  std::string page, word;
  while (in >> word) page += (page.empty() ? "" : " ") + word;
  return page;
}

// The paragraph that holds `mark`, or nothing.
std::string ParagraphWith(const std::string& page, const std::string& mark) {
  const std::size_t at = page.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t from = page.rfind("<p>", at);
  const std::size_t to = page.find("</p>", at);
  if (from == std::string::npos || to == std::string::npos) return "";
  return page.substr(from, to - from);
}

// The overall chart shrinks to its tallest count; a companion chart keeps one pixel a draw, so
// what passes the grid's top runs off the picture. The page must not tell the one of the other.
TEST(StatisticsHelp, TellsWhichChartScalesAndWhichRunsOffTheTop) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty()) << ZUV_STATISTICS_HELP_PAGE;
  const std::string overall = ParagraphWith(page, "\"Çekiliş Analizi\"");
  const std::string companion = ParagraphWith(page, "\"Rakam Analizi\"");
  ASSERT_FALSE(overall.empty());
  ASSERT_FALSE(companion.empty());
  EXPECT_NE(overall, companion);
  EXPECT_EQ(overall.find("taşar"), std::string::npos) << overall;
  EXPECT_NE(overall.find("küçülür"), std::string::npos) << overall;
  EXPECT_NE(companion.find("küçülmez"), std::string::npos) << companion;
  EXPECT_NE(companion.find(std::to_string(kChartGridTop) + "'den büyük"), std::string::npos) << companion;
  EXPECT_NE(companion.find(std::to_string(ChartBaseY) + "'den büyük"), std::string::npos) << companion;
  EXPECT_NE(companion.find("taşar"), std::string::npos) << companion;
}

}  // namespace
