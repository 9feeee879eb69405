#pragma once
// The printing program on the headless backend with its own install folder. A test puts the files
// it needs into the folder, starts the program's windows and clicks where a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/headless/headless.h"
#include "printing/piknok.h"
#include "printing/startup.h"
#include "printing/yaz.h"
#include "shared/coupon_handoff.h"
#include "tests/support/temp_home.h"

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplication();
    ResetProgramState();
    SetDecimalSeparator('.');
    ui = std::make_unique<HeadlessBackend>();
    std::filesystem::create_directory(home.Path("yazici"));
  }
  void TearDown() override {
    ResetApplication();
    ResetProgramState();
    ui.reset();
  }

  // The files the program reads at start.
  void WriteProfile(const PrinterProfile& profile, const std::string& name = "yazici/sabit.prt") {
    home.Write(name, EncodePrinterProfile(profile));
  }
  void WriteHandoff(const HandoffNumbers& numbers) { home.Write("yaz.tmp", EncodeCouponHandoff(numbers)); }

  void Start() {
    CreateWindows();
    Form1->Show();
    ui->Flush();
  }
  TForm1& form() { return *Form1; }
  void Click(TControl* control) { ui->Click(control); }
  void ChooseCoupon(int k) { Click(form().RadioButton[k == 0 ? 21 : k]); }

  // One click on an arrow of an up-down, on the page that holds it, as a user would.
  void ClickArrow(int upDown, TUDBtnType button) {
    TUpDown* control = form().UpDown[upDown];
    ui->ClickTab(form().PageControl1, PageOf(control)->PageIndex);
    ui->ClickUpDown(control, button);
  }

  std::string Caption(int label) const { return Form1->Label[label]->Caption; }
  int VisibleMarks() const {
    int visible = 0;
    for (int m = 1; m <= kMarks; ++m) visible += Form1->Animate[m]->Visible ? 1 : 0;
    return visible;
  }

  TempHome home;
  std::unique_ptr<HeadlessBackend> ui;

 private:
  static TTabSheet* PageOf(TControl* control) {
    TWinControl* parent = control->Parent;
    while (parent && !dynamic_cast<TTabSheet*>(parent)) parent = parent->Parent;
    return static_cast<TTabSheet*>(parent);
  }
};

// A hand-off with one coupon's column filled; every other place empty.
inline HandoffNumbers HandoffWith(int coupon, int column, std::array<std::int16_t, 6> numbers) {
  HandoffNumbers all{};
  all[coupon - 1][column] = numbers;
  return all;
}
