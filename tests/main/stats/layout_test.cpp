// Where the statistics window's controls found by rule stand, and what they show at start.
#include "tests/main/stats/stats_fixture.h"

namespace {

using StatsLayout = StatsWindowTest;

// One expected place: the label's number, the name of its parent panel, and its left, top, width
// and height.
struct Place {
  int label;
  const char* parent;
  int left, top, width, height;
};

TEST_F(StatsLayout, ControlsFoundByRuleStandInTheirRowsAndBlocks) {
  // The ends of each row and block are sampled so that a wrong step or block start shows: labels 1
  // to 25 run down from top 32 to 344, and block 2 starts at left 177.
  const Place places[] = {
      {1, "Panel1", 2, 32, 31, 11},      {25, "Panel1", 2, 344, 31, 11},   // number table, block 1
      {26, "Panel1", 177, 32, 31, 11},   {49, "Panel1", 177, 331, 31, 11}, // block 2
      {99, "Panel1", 210, 331, 31, 11},  {415, "Panel1", 243, 331, 28, 11},  // KKG, KHÖG of 49
      {416, "Panel1", 98, 32, 40, 11},   {366, "Panel1", 315, 331, 31, 11},  // YİP of 1, AYP of 49
      {481, "Panel1", 315, 343, 31, 11}, {476, "Panel1", 348, 252, 42, 16},  // "AYP", "Aralık"
      {101, "Panel2", 5, 32, 31, 11},    {176, "Panel2", 108, 32, 31, 11},   // list rows 1 and 26
      {227, "Panel6", 130, 34, 14, 14},  {228, "Panel6", 2, 50, 14, 14},     // selectors 27, 28
      {249, "Panel6", 50, 82, 14, 14},   {299, "Panel7", 50, 82, 14, 14},    // 49 of each
      {50, "Panel7", 82, 82, 62, 14},    {307, "Panel3", 200, 42, 40, 18},   // "Temizle", box 5
  };
  for (const Place& p : places) {
    TLabel* label = Label(p.label);
    ASSERT_NE(label, nullptr) << p.label;
    EXPECT_EQ(label->Parent->Name, p.parent) << p.label;
    EXPECT_EQ((std::vector<int>{label->Left, label->Top, label->Width, label->Height}),
              (std::vector<int>{p.left, p.top, p.width, p.height}))
        << p.label;
  }
  // The list row of number 26 carries 26 as its Tag.
  EXPECT_EQ(Label(176)->Tag, 26);
  // All 50 images share one place and size, so any chart shown in place of another sits in the
  // same spot.
  for (int i = 1; i <= 50; ++i) {
    TImage* image = stats().Image[i];
    EXPECT_EQ((std::vector<int>{image->Left, image->Top, image->Width, image->Height}),
              (std::vector<int>{10, 7, 1052, 240}));
  }
}

TEST_F(StatsLayout, TheDrawFieldsShowTheMainWindowsCurrentDraw) {
  // At start the fields show the main table's first draw; after Next they show the second, and the
  // zero-based grid stands on row 1 of 5.
  EXPECT_EQ(stats().DBText[1]->Text(), "12.03.2001");
  EXPECT_EQ(stats().DBText[2]->Text(), "1");
  EXPECT_EQ(stats().DBText[3]->Text(), "55");
  EXPECT_EQ(stats().DBText[8]->Text(), "5");
  form().Table1->Next();
  EXPECT_EQ(stats().DBText[3]->Text(), "1");
  EXPECT_EQ(stats().DBGrid1->Row(), 1);
  EXPECT_EQ(stats().DBGrid1->RowCount(), 5);
}

}  // namespace
