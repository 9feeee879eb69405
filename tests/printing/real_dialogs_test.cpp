// "Farklı Kaydet" and "Yazıcı Seç" of the printing window on real windows: the name typed into
// the dialog is the settings file written and the one read.
#include <filesystem>

#include "printing/startup.h"
#include "printing/yaz.h"
#include "tests/platform/ui_fltk/fltk_fixture.h"
#include "tests/support/temp_home.h"

namespace {

class RealSettingsDialogs : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    ResetProgramState();
    std::filesystem::create_directories(home.Path("yazici"));
    std::filesystem::create_directories(home.Path("diğer"));
    CreateWindows();
    ShowAndWait(Form1);
  }
  void TearDown() override {
    ResetProgramState();
    FltkTest::TearDown();
  }

  TempHome home;
};

TEST_F(RealSettingsDialogs, TheTypedNameIsTheFileSavedAndOpened) {
  namespace fs = std::filesystem;
  AnswerFileDialog("Kayıt Penceresi", {"ışık ayarı"}, [] { Form1->Button[4]->Click(); return 0; });
  EXPECT_EQ(fs::file_size(home.Path("yazici/ışık ayarı.prt")), 112u);
  AnswerFileDialog("Kayıt Penceresi", {"\b" + home.Path("diğer/Çizgi")}, [] { Form1->Button[4]->Click(); return 0; });
  EXPECT_EQ(fs::file_size(home.Path("diğer/Çizgi.prt")), 112u);
  AnswerFileDialog("Aç Penceresi", {"../diğer/Çizgi"}, [] { Form1->Button[5]->Click(); return 0; });
  EXPECT_EQ(Form1->OpenDialog1->FileName, home.Path("diğer/Çizgi.prt"));
}

}  // namespace
