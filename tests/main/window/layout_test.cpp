/*
 * Checks the main window's starting geometry and selection state, and the starting size of each of
 * the four windows, through the MainWindowTest fixture. Geometry is compared control by control,
 * and ExpectContentsFit checks each window's controls against its size.
 */
#include "tests/support/designed_window.h"
#include "tests/support/main_window_fixture.h"

namespace {

using Layout = MainWindowTest;

TEST_F(Layout, ControlsStandWhereTheRulesPutThem) {
  struct Case {
    TControl* control;
    int left, top, width, height;
  } cases[] = {
      {form().Button[9], 645, 4, 75, 17},
      {form().Panel[9], 449, 104, 147, 100},        // grid H
      {form().GridNumber(0, 49), 50, 82, 14, 14},    // 49 starts the sixth line
      {form().Label[933], 96, 68, 16, 14},           // coupon 7, column D, place 4
      {form().Label[962], 134, 68, 16, 14},          // its hit cell
      {form().Label[906], 4, 68, 16, 14},            // its letter
      {form().Panel[21], 160, 156, 156, 152},        // "7. Kupon"
      {form().Panel[34], 634, 464, 156, 152},
      {form().Label[518], 127, 122, 20, 18},         // last check result cell
      {form().CheckBox[8], 2, 174, 65, 17},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->Left, c.left) << c.control->Name;
    EXPECT_EQ(c.control->Top, c.top) << c.control->Name;
    EXPECT_EQ(c.control->Width, c.width) << c.control->Name;
    EXPECT_EQ(c.control->Height, c.height) << c.control->Name;
  }
  // Panel[21] is the seventh coupon, and Label[1790] keeps the name Label1790.
  EXPECT_EQ(form().Panel[21]->Caption, "7. Kupon");
  EXPECT_EQ(form().Label[1790]->Name, "Label1790");
}

TEST_F(Layout, StartsWithCouponOneSelected) {
  EXPECT_EQ(form().CouponPanel(1)->Color, clMoneyGreen);
  EXPECT_EQ(form().CouponPanel(1)->Font->Color, clGreen);
  // Coupons 2 to 20 start sky blue, with their speed buttons and column letters disabled, while
  // coupon 1 is the enabled one.
  for (int k = 2; k <= 20; ++k) {
    EXPECT_EQ(form().CouponPanel(k)->Color, clSkyBlue);
    EXPECT_FALSE(form().SpeedButton[k]->Enabled);
    EXPECT_FALSE(form().ColumnLetter(k, 3)->Enabled);
  }
  EXPECT_TRUE(form().SpeedButton[1]->Enabled);
  // All eight columns start switched on, both in ColumnOn and in their check boxes, and number 17
  // in each grid shows the free-number colour with red text.
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(ColumnOn[c], 1);
    EXPECT_TRUE(form().CheckBox[c + 1]->Checked);
    EXPECT_EQ(form().GridNumber(c, 17)->Color, FreeNumberColor);
    EXPECT_EQ(form().GridNumber(c, 17)->Font->Color, clRed);
  }
  EXPECT_EQ(form().Label[1799]->Caption, "_");
}

TEST_F(Layout, EveryWindowOpensAtItsDesignedSizeHoldingItsContents) {
  struct Case {
    TForm* form;
    int width, height;  // outer size, or client size when `client`
    bool client;
  } cases[] = {
      {Form1, 1009, 655, false},  // main
      {Form2, 1091, 662, false},  // statistics
      {Form3, 684, 102, true},    // update
      {Form4, 321, 234, true},    // about
  };
  for (const auto& c : cases) {
    // Form3 and Form4 are checked by client size, and the other two by their outer Width and
    // Height.
    EXPECT_EQ(c.client ? c.form->ClientWidth() : c.form->Width.get(), c.width) << c.form->Name;
    EXPECT_EQ(c.client ? c.form->ClientHeight() : c.form->Height.get(), c.height) << c.form->Name;
    ExpectContentsFit(*c.form);
  }
  EXPECT_EQ(Form3->Width, 690);  // the one outer width given with a client width
}

}  // namespace
