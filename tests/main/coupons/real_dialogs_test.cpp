// "Kaydet" and "Aç" of the main window on real windows: the name typed into the dialog is the
// file written and the file read.
#include <filesystem>

#include "main/startup.h"
#include "main/zuvana.h"
#include "tests/platform/ui_fltk/fltk_fixture.h"
#include "tests/support/temp_install.h"

namespace {

class RealCouponDialogs : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    ResetProgramState();
    install.CopySampleTable();
    CreateWindows();
    ShowAndWait(Form1);
  }
  void TearDown() override {
    ResetProgramState();
    FltkTest::TearDown();
  }

  TempInstall install;
};

TEST_F(RealCouponDialogs, TheTypedNameIsTheFileSavedAndOpened) {
  namespace fs = std::filesystem;
  fs::create_directories(install.Path("diğer"));
  AnswerFileDialog("Kayıt Penceresi", {"şanslı kupon"}, [] { Form1->Button[2]->Click(); return 0; });
  EXPECT_EQ(fs::file_size(install.Path("zezi/şanslı kupon.zuv")), 4680u);
  AnswerFileDialog("Kayıt Penceresi", {"\b" + install.Path("diğer/tam yol")}, [] { Form1->Button[2]->Click(); return 0; });
  EXPECT_EQ(fs::file_size(install.Path("diğer/tam yol.zuv")), 4680u);
  AnswerFileDialog("Kayıt Penceresi", {"../diğer/öbür"}, [] { Form1->Button[2]->Click(); return 0; });
  EXPECT_EQ(fs::file_size(install.Path("diğer/öbür.zuv")), 4680u);
  // Opened from its own folder: the open dialog names it and the sheet reads it.
  AnswerFileDialog("Aç Penceresi", {"../diğer/tam yol"}, [] { Form1->Button[1]->Click(); return 0; });
  EXPECT_EQ(Form1->OpenDialog1->FileName, install.Path("diğer/tam yol.zuv"));
}

}  // namespace
