/*
 * Start-up tests for the printing program, run through the PrintingTest fixture. Each test may
 * first place a printer profile, coupon handoff or window-size file in the fixture's home
 * directory, then calls Start() and checks the main form, Form2, the profile, the coupon arrays
 * and the messages shown. The window-size tests also move the fixture's clock with ui->Advance to
 * see when the size file is written.
 */
#include "printing_fixture.h"

#include "shared/window_size.h"
#include "tests/support/designed_window.h"

namespace {

using StartUp = PrintingTest;

// With no files in place, Profile must equal the factory profile and no message may be shown.
TEST_F(StartUp, WithoutAnyFileTheFactoryLayoutAndEmptyCouponsAreShown) {
  Start();
  TForm1& f = form();
  EXPECT_EQ(Profile, FactoryPrinterProfile());
  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_EQ(f.Panel[1]->Left, 220);
  EXPECT_EQ(f.Panel[1]->Top, 31);
  EXPECT_EQ(f.Panel[1]->Width, 325);
  EXPECT_EQ(f.Panel[1]->Height, 560);
  EXPECT_EQ(f.CouponLabel()->Left, 117);
  EXPECT_EQ(f.CouponLabel()->Top, 540);
  EXPECT_EQ(f.Animate[401]->Width, 120);
  EXPECT_EQ(f.Animate[401]->Height, 50);
  EXPECT_EQ(f.Animate[400]->Left, 0);
  EXPECT_EQ(f.Animate[400]->Top, 451);

  // The test coupon as the window describes it.
  EXPECT_EQ(f.Panel[5]->Caption, "Test  Kuponu");
  EXPECT_EQ(f.CouponLabel()->Caption, "Test Kuponu");
  EXPECT_TRUE(f.RadioButton[21]->Checked);
  // kMarks marks are visible on the starting coupon; choosing coupon 1 leaves none.
  EXPECT_EQ(VisibleMarks(), kMarks);
  EXPECT_EQ(Caption(43), "");
  EXPECT_EQ(f.PageControl1->ActivePage, f.TabSheet[1]);

  ChooseCoupon(1);
  EXPECT_EQ(VisibleMarks(), 0);
}

TEST_F(StartUp, BothWindowsOpenAtTheirDesignedSizeHoldingTheirContents) {
  Start();
  EXPECT_EQ(form().Width, 1026);
  EXPECT_EQ(form().Height, 662);
  ExpectContentsFit(form());
  // Form2 is checked by its client size, while the main form is checked by its outer Width and
  // Height.
  EXPECT_EQ(Form2->ClientWidth(), 592);
  EXPECT_EQ(Form2->ClientHeight(), 741);
  ExpectContentsFit(*Form2);
}

TEST_F(StartUp, FactoryReadouts) {
  Start();
  // The millimetre readouts match pixels times the 0.294 mm of label 155: 31 × 0.294 = 9.114 gives
  // "9.11 mm", and 220 × 0.294 = 64.68.
  const std::pair<int, const char*> readouts[] = {
      {155, "0.294 mm"}, {2, "31 pixel"},   {24, "9.11 mm"},   {3, "220 pixel"},  {23, "64.68 mm"},
      {1, "560 pixel"},  {21, "164.64 mm"}, {22, "325 pixel"}, {149, "95.55 mm"}, {156, "12 pixel"},
      {157, "3.53 mm"},  {158, "5 pixel"},  {159, "1.47 mm"},  {17, "144 pixel"}, {27, "42.34 mm"},
      {18, "120 pixel"}, {28, "35.28 mm"},  {19, "240 pixel"}, {29, "70.56 mm"},  {20, "360 pixel"},
      {30, "105.84 mm"}, {25, "24"},        {166, "7.06"},     {8, "48"},         {165, "14.11"},
      {7, "72"},         {164, "21.17"},    {6, "96"},         {34, "28.22"},     {5, "120 px"},
      {33, "35.28 mm"},  {9, "13 pixel"},   {167, "3.82 mm"},  {16, "104 pixel"}, {174, "30.58 mm"},
  };
  for (auto [label, text] : readouts) EXPECT_EQ(Caption(label), text) << "Label" << label;
}

TEST_F(StartUp, TheFixedSettingsFileAndTheHandoffAreRead) {
  PrinterProfile profile = FactoryPrinterProfile();
  profile.BoxWidth = 20;
  profile.BoxHeight = 8;
  profile.PrintCouponNumber = 0;
  WriteProfile(profile);
  WriteHandoff(HandoffWith(2, 1, {7, 8, 9, 0, 0, 0}));
  Start();
  TForm1& f = form();
  // The profile's 20 × 8 box size shows in Animate 1, 200 and 400 and in UpDown 24 and 23.
  for (int m : {1, 200, 400}) {
    EXPECT_EQ(f.Animate[m]->Width, 20);
    EXPECT_EQ(f.Animate[m]->Height, 8);
  }
  // Animate[401] is ten times the box: 20 × 8 gives 200 × 80, as the factory 12 × 5 readouts
  // (labels 156 and 158) give 120 × 50.
  EXPECT_EQ(f.Animate[401]->Width, 200);
  EXPECT_EQ(f.Animate[401]->Height, 80);
  EXPECT_EQ(f.UpDown[24]->Position, 20);
  EXPECT_EQ(f.UpDown[23]->Position, 8);
  // These three expectations follow from PrintCouponNumber being 0.
  EXPECT_FALSE(f.CheckBox1->Checked);
  EXPECT_EQ(f.CouponLabel()->Font->Color, clRed);
  EXPECT_FALSE(f.Label[160]->Visible);
  // The handoff's 7 and 9 land at Coupons[1][1][0] and [2].
  EXPECT_EQ(Coupons[1][1][0], 7);
  EXPECT_EQ(Coupons[1][1][2], 9);
  EXPECT_EQ(MarkNumbers[0][1], 0);  // nothing shown yet
}

TEST_F(StartUp, ShortFilesAreReportedAndReplacedByEmptyCouponsAndTheFactoryLayout) {
  // The profile is cut to 111 bytes and the handoff to 1919, so both are too short to read.
  home.Write("yazici/sabit.prt", EncodePrinterProfile(PrinterProfile{}).substr(0, 111));
  home.Write("yaz.tmp", EncodeCouponHandoff(HandoffWith(1, 0, {1, 2, 3, 4, 5, 6})).substr(0, 1919));
  Start();
  EXPECT_EQ(Profile, FactoryPrinterProfile());
  EXPECT_EQ(Coupons[0][0][0], 0);
  // One message is expected for each short file.
  EXPECT_EQ(ui->Messages().size(), 2u);
  EXPECT_EQ(home.Read("yazici/sabit.prt").size(), 111u);  // left for the user to replace
}

TEST_F(StartUp, WindowSizeIsRestoredAndWrittenOnlyAfterAChange) {
  home.Write("zuvmar2.dll", EncodeWindowSize({900, 600}));
  Start();
  EXPECT_EQ(form().Width, 900);
  EXPECT_EQ(form().Height, 600);
  // The file is removed, and after 4 seconds with no resize it is still absent, so nothing is
  // written without a change.
  std::filesystem::remove(home.Path("zuvmar2.dll"));
  ui->Advance(4000);
  EXPECT_FALSE(std::filesystem::exists(home.Path("zuvmar2.dll")));

  // The client size is chosen so that the frame brings the outer size to exactly 800 × 500.
  DispatchResize(Form1, 800 - form().FrameWidth(), 500 - form().FrameHeight());
  ui->Advance(2000);
  EXPECT_EQ(home.Read("zuvmar2.dll"), EncodeWindowSize({800, 500}));
}

// Given on a larger screen than this 1280 x 1024 one: kept for that screen until a resize here.
TEST_F(StartUp, ALargerScreensWindowSizeIsKeptUntilAResize) {
  // 2000 × 1500 is larger than this screen, so the designed size is used and the file stays as it
  // was.
  home.Write("zuvmar2.dll", EncodeWindowSize({2000, 1500}));
  Start();
  EXPECT_EQ(form().Width, 1026);
  EXPECT_EQ(form().Height, 662);
  ui->Advance(4000);
  EXPECT_EQ(home.Read("zuvmar2.dll"), EncodeWindowSize({2000, 1500}));

  DispatchResize(Form1, 800 - form().FrameWidth(), 500 - form().FrameHeight());
  ui->Advance(2000);
  EXPECT_EQ(home.Read("zuvmar2.dll"), EncodeWindowSize({800, 500}));
}

TEST_F(StartUp, TheDotPitchWindowIsHiddenUntilAskedFor) {
  Start();
  EXPECT_FALSE(Form2->Visible);
  Click(form().Button[7]);
  Click(form().Button[7]);
  EXPECT_TRUE(Form2->Visible);
  EXPECT_EQ(ui->ShownForms().back(), Form2);
  // rfind at position 0 checks only that the caption begins with this text.
  EXPECT_EQ(Form2->Label1->Caption.get().rfind("Monitörünüzün", 0), 0u);
}

}  // namespace
