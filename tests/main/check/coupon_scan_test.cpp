/*
 * Tests the hit counts that the coupon scan puts beside each column. It covers the colour pair for
 * each count, the wiring of CountCheckHits, a scan over complete columns of several coupons, and
 * the refusal of both scans when fewer than six check numbers are picked. A scanned count is both
 * shown in the column's hit cell and stored in place 6 of that column.
 */
#include "main/coupon_logic.h"
#include "tests/main/check/check_fixture.h"

namespace {

TEST(HitCountColors, OnlyThreeToSixStandOut) {
  const struct {
    int hits;
    TColor background, text;
  } cases[] = {{0, clBlack, clWhite}, {2, clBlack, clWhite}, {3, clCream, clRed},   {4, clGreen, clYellow},
               {5, clYellow, clRed},  {6, clRed, clYellow},  {7, clBlack, clWhite}, {36, clBlack, clWhite}};
  // Counts 0, 2, 7 and 36 lie outside 3 to 6 and all share white on black; each count from 3 to 6
  // has its own pair.
  for (const auto& c : cases) {
    EXPECT_EQ(HitCountColors(c.hits), (Look{c.background, c.text})) << c.hits;
    EXPECT_EQ(HitCountStandsOut(c.hits), c.hits >= 3 && c.hits <= 6) << c.hits;
  }
}

using CouponHitScan = CheckTest;

// The counting itself is CommonNumberCount's (coupon_logic_test); this is the wiring.
TEST_F(CouponHitScan, CountCheckHitsComparesTheCheckNumbersWithTheCandidate) {
  const Six check = {1, 2, 3, 0, 0, 0}, candidate = {3, 4, 5, 0, 0, 0};
  std::copy(check.begin(), check.end(), CheckNumbers);
  std::copy(candidate.begin(), candidate.end(), CheckCandidate);
  form().CountCheckHits();
  EXPECT_EQ(CheckHits, 10);  // 3 x 3 empty pairs and the common 3
}

TEST_F(CouponHitScan, CompleteColumnsOfEveryCouponShowTheirCountInItsColours) {
  PickCheck(kCheck);
  const struct {
    int k, c;
    Six numbers;
    int hits;
  } columns[] = {
      {1, 0, {4, 9, 15, 23, 38, 41}, 6}, {2, 3, {1, 4, 9, 15, 23, 38}, 5}, {5, 7, {1, 2, 4, 9, 15, 23}, 4},
      {20, 7, {1, 2, 3, 4, 9, 15}, 3},   {7, 1, {1, 2, 3, 5, 9, 15}, 2},   {8, 2, {1, 2, 3, 5, 6, 7}, 0},
      {3, 4, {4, 9, 15, 23, 38, 41}, 6},  // switched off: still scanned
  };
  for (const auto& column : columns) StoreColumn(column.k, column.c, column.numbers);
  // Coupon 3 column E is switched off after its store, yet the table above still expects it to
  // show 6.
  CouponColumnOn[2][4] = 0;
  // A pick count of 5 makes this column incomplete, so the scan leaves its shown count alone, as
  // HitShown(4, 5) checks below.
  StoreColumn(4, 5, {4, 9, 15, 23, 38, 0}, 5);
  ShowHitCounts();  // an incomplete column keeps what it showed, a hidden cell stays hidden
  // Coupon 6 has no stored column; its cell is hidden by hand, and the scan must not bring it
  // back.
  form().HitCell(6, 0)->Color = clBlack;
  form().HitCell(6, 0)->Font->Color = clBlack;

  CouponScan();
  for (const auto& column : columns) {
    const TLabel* cell = form().HitCell(column.k, column.c);
    EXPECT_EQ(cell->Caption, IntToStr(column.hits)) << column.k << column.c;
    EXPECT_EQ(ShownLook(cell), HitCountColors(column.hits)) << column.k << column.c;
    EXPECT_EQ(CouponColumns[column.k - 1][column.c][6], column.hits) << column.k << column.c;
  }
  EXPECT_TRUE(HitShown(4, 5));
  EXPECT_EQ(form().HitCell(6, 0)->Font->Color, clBlack);
  // Six picked numbers let the scan run without a message.
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(CouponHitScan, ACountAboveSixFromEmptyPlacesShowsWhiteOnBlack) {
  // As the rebuild after opening a coupon file scans: without looking at the check count.
  for (int n : {1, 2, 3}) CheckNumbers[n - 1] = static_cast<std::int16_t>(n);
  StoreColumn(9, 0, {1, 2, 3, 0, 0, 0});
  // Empty places count too. Three common numbers plus 3 x 3 pairs of zeros make 12, which is above
  // 6 and so is shown white on black.
  form().ScanCouponHits();
  EXPECT_EQ(form().HitCell(9, 0)->Caption, "12");
  EXPECT_EQ(form().HitCell(9, 0)->Color, clBlack);
  EXPECT_EQ(form().HitCell(9, 0)->Font->Color, clWhite);
}

TEST_F(CouponHitScan, BothScansRefuseWithFewerThanSixNumbers) {
  // Label 511 is the coupon scan and label 512 is the draw scan, the same labels that the
  // fixture's CouponScan and DrawScan click.
  for (TLabel* scan : {form().Label[511], form().Label[512]}) {
    // Temizle first, so that the second round starts from no picks rather than the five left by
    // the first round.
    Temizle();
    PickCheck({4, 9, 15, 23, 38});
    StoreColumn(1, 0, {4, 9, 15, 23, 38, 41});
    ShowHitCounts();
    const Six candidate = {1, 2, 3, 4, 5, 6};
    std::copy(candidate.begin(), candidate.end(), CheckCandidate);
    // These values act as sentinels: a refused scan must leave the candidate, the hit count, the
    // table position and every SS value as they were.
    CheckHits = 17;
    form().Table1->SetRecNo(3);
    const size_t messagesBefore = ui->Messages().size();

    Click(scan);
    ASSERT_EQ(ui->Messages().size(), messagesBefore + 1) << scan->Caption.get();
    EXPECT_EQ(ui->Messages().back(), "  Lütfen 6 rakam seçiniz...!  ");
    EXPECT_TRUE(HitShown(1, 0)) << scan->Caption.get();
    EXPECT_TRUE(std::equal(candidate.begin(), candidate.end(), CheckCandidate)) << scan->Caption.get();
    EXPECT_EQ(CheckHits, 17);
    EXPECT_EQ(form().Table1->RecNo(), 3);
    EXPECT_EQ(SsValues(), std::vector<int>(kDraws.size(), 0));
  }
}

}  // namespace
