/*
 * Drives the check panel by clicking its number labels and Temizle, then reads back the checked
 * numbers, the count, the six result cells and the labels' looks. Picks are stored ascending, with
 * zeros after them. A sixth pick disables every label not picked. Every change of the check
 * numbers hides the coupon hit cells.
 */
#include <functional>

#include "tests/main/check/check_fixture.h"

namespace {

using CheckPanel = CheckTest;

// With three picks, the first three result cells turn yellow and the three empty places stay
// black.
const std::vector<TColor> kThreeShown = {clYellow, clYellow, clYellow, clBlack, clBlack, clBlack};

TEST_F(CheckPanel, PicksComeOutAscendingInTheResultCells) {
  PickCheck({40, 7, 23});
  EXPECT_EQ(Checked(), (Six{7, 23, 40, 0, 0, 0}));
  EXPECT_EQ(CheckCount, 3);
  EXPECT_EQ(ResultCaptions(), (std::vector<std::string>{"7", "23", "40", "0", "0", "0"}));
  EXPECT_EQ(ResultColours(), kThreeShown);
  EXPECT_TRUE(Picked(7) && Picked(23) && Picked(40));
  EXPECT_EQ(DisabledCheckLabels(), 0);
}

TEST_F(CheckPanel, SixPicksRefuseASeventhUntilOneIsReleased) {
  PickCheck(kCheck);
  EXPECT_EQ(CheckCount, 6);
  // 49 numbers less the 6 picked leaves 43 labels disabled. A picked label stays enabled so that
  // it can still be released.
  EXPECT_EQ(DisabledCheckLabels(), 43);
  EXPECT_TRUE(form().CheckLabel(4)->Enabled);

  PickCheck({12});  // disabled: the click reaches the panel, which has no handler
  EXPECT_TRUE(Free(12));
  EXPECT_EQ(Checked(), (Six{4, 9, 15, 23, 38, 41}));

  // Releasing 15 closes the gap: the later numbers shift left and a 0 fills the sixth place.
  PickCheck({15});
  EXPECT_TRUE(Free(15));
  EXPECT_EQ(CheckCount, 5);
  EXPECT_EQ(Checked(), (Six{4, 9, 23, 38, 41, 0}));
  EXPECT_EQ(DisabledCheckLabels(), 0);
  PickCheck({12});
  EXPECT_EQ(Checked(), (Six{4, 9, 12, 23, 38, 41}));
}

TEST_F(CheckPanel, TemizleFreesEveryNumberAndLeavesTheOldCaptionsUnseen) {
  PickCheck(kCheck);
  Temizle();
  for (int n = 1; n <= 49; ++n) ASSERT_TRUE(Free(n) && form().CheckLabel(n)->Enabled) << n;
  EXPECT_EQ(Checked(), (Six{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CheckCount, 0);
  // Temizle zeroes the numbers and the count but leaves the captions, which only turn black.
  EXPECT_EQ(ResultCaptions(), (std::vector<std::string>{"4", "9", "15", "23", "38", "41"}));
  EXPECT_EQ(ResultColours(), std::vector<TColor>(6, clBlack));

  PickCheck({12});
  EXPECT_EQ(ResultCaptions(), (std::vector<std::string>{"12", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(ResultColours(), (std::vector<TColor>{clYellow, clBlack, clBlack, clBlack, clBlack, clBlack}));
}

TEST_F(CheckPanel, EveryChangeOfTheCheckNumbersHidesAllHitCells) {
  // "pick" and "release" both click 7, so the second click undoes the first.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"pick", [&] { PickCheck({7}); }},
      {"release", [&] { PickCheck({7}); }},
      {"Temizle", [&] { Temizle(); }},
      {"double click on a draw", [&] { DoubleClickDraw(2); }},
  };
  for (const auto& [name, change] : changes) {
    // Hit counts are shown again before each change, so hiding is checked against cells that were
    // just shown.
    ShowHitCounts();
    change();
    EXPECT_TRUE(AllHitCellsHidden()) << name;
    EXPECT_EQ(form().HitCell(20, 7)->Caption, "4") << name;  // kept, black on black
  }
}

}  // namespace
