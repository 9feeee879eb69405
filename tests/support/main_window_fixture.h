#pragma once
// Fresh windows of the main program for each test, in a fresh install folder holding the sample
// draw table. Tests click through `ui` exactly as a user would.
#include <gtest/gtest.h>

#include <memory>

#include "main/looks.h"
#include "tests/support/program_windows.h"

// The look a control shows: its background and text colour.
inline Look ShownLook(const TControl* control) { return {control->Color, control->Font->Color}; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = StartHeadless();
    PrepareInstall();
    BuildProgramWindows();
  }
  void TearDown() override { DestroyProgramWindows(ui); }

  // What the install folder holds before the windows are built; a test fixture may add to it.
  virtual void PrepareInstall() { install.CopySampleTable(); }

  TForm1& form() { return *Form1; }
  void Click(TControl* control) { ui->Click(control); }

  // What an earlier coupon scan leaves behind: "4" in green and yellow in every hit cell.
  void ShowHitCounts() {
    for (int k = 1; k <= kCoupons; ++k) {
      for (int c = 0; c < kColumns; ++c) {
        form().HitCell(k, c)->Caption = "4";
        form().HitCell(k, c)->Color = clGreen;
        form().HitCell(k, c)->Font->Color = clYellow;
        CouponColumns[k - 1][c][6] = 4;
      }
    }
  }
  bool HitShown(int k, int c) {
    return form().HitCell(k, c)->Color == clGreen && form().HitCell(k, c)->Font->Color == clYellow &&
           form().HitCell(k, c)->Caption == "4" && CouponColumns[k - 1][c][6] == 4;
  }

  TempInstall install;
  std::unique_ptr<HeadlessBackend> ui;
};
