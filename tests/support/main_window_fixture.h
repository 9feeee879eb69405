#pragma once
// The main program's windows on the headless backend for each test, built as the start-up builds
// them (main, statistics, update, about), in a fresh install folder holding the sample draw table,
// with the coupon sheet at its start values. Tests click through `ui` exactly as a user would.
#include <gtest/gtest.h>

#include <memory>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"
#include "tests/support/temp_install.h"

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplication();
    ResetProgramState();
    ui = std::make_unique<HeadlessBackend>();
    PrepareInstall();
    CreateWindows();
    Form1->Show();
  }
  void TearDown() override {
    ResetApplication();
    ResetProgramState();
    ui.reset();
  }

  // What the install folder holds before the windows are built; a test fixture may add to it.
  virtual void PrepareInstall() { CopySampleTable(); }

  TForm1& form() { return *Form1; }
  void Click(TControl* control) { ui->Click(control); }

  TempInstall install;
  std::unique_ptr<HeadlessBackend> ui;
};
