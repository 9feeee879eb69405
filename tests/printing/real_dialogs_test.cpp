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

// The printing window worked from the keyboard alone, through real key events.
using RealPrintingKeys = RealSettingsDialogs;

TEST_F(RealPrintingKeys, ArrowsChooseTheCouponCtrlTabTurnsThePagesAndEnterSaves) {
  namespace fs = std::filesystem;
  GiveKeyboard(Form1);

  for (int i = 0; i < 6; ++i) PressKey(XK_Tab);
  ASSERT_TRUE(Eventually([] { return Form1->RadioButton[21]->Focused(); }));
  PressKey(XK_Down);
  ASSERT_TRUE(Eventually([] { return Form1->RadioButton[1]->Checked.get(); }));
  EXPECT_EQ(Form1->Panel[5]->Caption, "1. Kupon");

  const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
  XTestFakeKeyEvent(x, control, True, CurrentTime);
  PressKey(XK_Tab);
  XTestFakeKeyEvent(x, control, False, CurrentTime);
  Delivered();
  ASSERT_TRUE(Eventually([] { return Form1->PageControl1->ActivePage == Form1->TabSheet[2]; }));

  // From the coupon on past the page control and the coupon page's check box, round to "Farklı Kaydet".
  for (int i = 0; i < 6; ++i) PressKey(XK_Tab);
  ASSERT_TRUE(Eventually([] { return Form1->Button[4]->Focused(); }));
  AnswerFileDialog("Kayıt Penceresi", {"tuşlarla"}, [&] {
    PressKey(XK_Return);
    return Eventually([&] { return fs::exists(home.Path("yazici/tuşlarla.prt")); });
  });
  EXPECT_TRUE(fs::exists(home.Path("yazici/tuşlarla.prt")));
}

}  // namespace
