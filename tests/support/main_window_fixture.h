#pragma once
// A fresh main window on the headless backend for each test, with the coupon sheet at its
// start values. Tests click through `ui` exactly as a user would.
#include <gtest/gtest.h>

#include <memory>

#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplication();
    ResetCouponSheet();
    ui = std::make_unique<HeadlessBackend>();
    Application->CreateForm(Form1);
    Form1->Show();
  }
  void TearDown() override {
    ResetApplication();
    Form1 = nullptr;
    ui.reset();
  }

  TForm1& form() { return *Form1; }
  void Click(TControl* control) { ui->Click(control); }

  std::unique_ptr<HeadlessBackend> ui;
};
