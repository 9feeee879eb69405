#pragma once
// The main program's windows on the headless backend, built as the start-up builds them (main,
// statistics, update, about), with the program-wide state at its start values. Shared by the
// tests' fixture and the benchmarks.
#include <memory>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"
#include "tests/support/temp_install.h"

// A fresh application and program state on a new headless backend.
inline std::unique_ptr<HeadlessBackend> StartHeadless() {
  ResetApplication();
  ResetProgramState();
  return std::make_unique<HeadlessBackend>();
}

// Builds the windows from what the install folder holds now, as the start-up does.
inline void BuildProgramWindows() {
  CreateWindows();
  Form1->Show();
}

inline void DestroyProgramWindows(std::unique_ptr<HeadlessBackend>& ui) {
  ResetApplication();
  ResetProgramState();
  ui.reset();
}

// For benchmarks: a temporary install folder with the sample table, and the windows on it.
struct ProgramWindows {
  ProgramWindows() : ui(StartHeadless()) {
    install.CopySampleTable();
    BuildProgramWindows();
  }
  ~ProgramWindows() { DestroyProgramWindows(ui); }
  void Click(TControl* control) { ui->Click(control); }

  TempInstall install;
  std::unique_ptr<HeadlessBackend> ui;
};
