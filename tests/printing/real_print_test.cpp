// "Kupon Yazdır" on real windows through a private print server with PDF queues, as a user prints:
// on paper that holds the coupon each of its 400 marks lands where the layout puts it; on paper
// that would cut it nothing prints, and the user hears which paper and by how much. The dot-pitch
// window prints by click and by Space, under window managers too, also after the box of a refused print.
#include <filesystem>
#include <memory>

#include "printing/piknok.h"
#include "printing/startup.h"
#include "printing/yaz.h"
#include "tests/platform/ui_fltk/fltk_fixture.h"
#include "tests/platform/ui_fltk/window_manager.h"
#include "tests/support/rendered_page.h"
#include "tests/support/temp_home.h"
#include "tests/support/user_home.h"

namespace {

class RealCouponPrint : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    if (!Manager().empty()) {
      wm = std::make_unique<WindowManager>(x);
      if (!wm->Start(Manager())) GTEST_SKIP() << "needs a window manager (" << Manager() << ")";
    }
    const std::string missing = PrivateCups::Missing();
    if (!missing.empty()) GTEST_SKIP() << "no private CUPS server without " << missing;
    if (!std::filesystem::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm to read the page";
    ResetProgramState();
    std::filesystem::create_directories(home.Path("yazici"));
    user = std::make_unique<UserHome>();
    cups = std::make_unique<PrivateCups>();
    CreateWindows();
    ShowAndWait(Form1);
  }
  void TearDown() override {
    ResetProgramState();
    cups.reset();
    user.reset();
    wm.reset();  // while the display is still open
    FltkTest::TearDown();
  }
  virtual std::string Manager() const { return {}; }

  // The message of the print's failure; empty when it printed.
  static std::string PrintCoupon() {
    try {
      Form1->PrintCoupon();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  // The marks of the coupon shown whose middle is dark on the page, the printable corner `left` and
  // `top` pixels in from the sheet's.
  static int MarksOn(const Raster& page, int left, int top) {
    int landed = 0;
    for (int m = 1; m <= kMarks; ++m) {
      const TControl* mark = Form1->Animate[m];
      landed += page.Dark(left + Form1->Panel[1]->Left + mark->Left + mark->Width / 2,
                          top + Form1->Panel[1]->Top + mark->Top + mark->Height / 2);
    }
    return landed;
  }

  // A timer of the program's, ticking in a box's own loop, that presses Enter in each box once it
  // has the keyboard, counting the boxes in `answered`.
  std::unique_ptr<TTimer> EnterAnswersEachBox(int& answered) {
    auto timer = std::make_unique<TTimer>(Application);
    timer->Interval = 50;
    timer->OnTimer = [this, &answered, seen = Window{None}](TObject*) mutable {
      Fl_Window* box = BoxWithTheKeyboard();
      if (!box || fl_xid(box) == seen) return;
      seen = fl_xid(box);
      ++answered;
      PressKey(XK_Return);
    };
    return timer;
  }

  // Clicks the middle of a control, as a user does.
  void Press(TControl* control) {
    int left = 0, top = 0;
    control->PositionInForm(left, top);
    ClickAt(control->ParentForm(), left + control->Width / 2, top + control->Height / 2);
  }

  std::unique_ptr<WindowManager> wm;
  TempHome home;
  std::unique_ptr<UserHome> user;
  std::unique_ptr<PrivateCups> cups;
};

class RealPrintUnder : public RealCouponPrint, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Manager() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Managers, RealPrintUnder, ::testing::Values("openbox", "icewm", "xfwm4"));

TEST_F(RealCouponPrint, TheWholeTestCouponPrintsOrNothingDoes) {
  cups->AddQueue("Kenar", {"-P", cups->MarginsPpd(), "-o", "PageSize=Letter"});
  cups->AddQueue("Kupon", {"-P", cups->KuponPpd()});
  const auto cut = [](const std::string& paper, const std::string& lost) {
    return "Sayfa " + paper + " sığmıyor; yazdırılmadı. Daha büyük bir kâğıt seçin ya da basılacak olanı sol üst "
           "köşeye yaklaştırın.\nAyrıntı: Basılacak olanın " + lost + " yazıcının basabildiği alanın dışında kalıyor.";
  };
  struct Case {
    const char* lpoptions;
    std::int16_t couponLeft;  // where the user put the coupon area
    int left, top;            // the printable corner, in pixels from the sheet's
    std::string refusal;      // empty when it prints
  };
  const Case cases[] = {
      {"Default PDF\n", 220, 0, 0, {}},
      {"Default Kenar\n", 220, 24, 48, {}},  // Letter with 18/36-pt margins
      {"Default PDF media=A6\n", 220, 0, 0, cut("\"A6\" kâğıdına (105 × 148 mm)", "sağdan 27 mm'si ve alttan 8 mm'si")},
      {"Default Kupon PageSize=Kupon\n", 220, 0, 0, cut("\"Kupon\" kâğıdına (81,8 × 189,8 mm)", "sağdan 50 mm'si")},
      {"Default Kupon PageSize=Kupon\n", 0, 0, 0, {}},  // moved to the form's edge it fits
  };
  int printed = 0;
  for (const Case& c : cases) {
    user->Lpoptions(c.lpoptions);
    Profile.CouponLeft = c.couponLeft;
    Form1->ApplyLayout();  // and the test coupon, every mark shown
    const std::string message = PrintCoupon();
    EXPECT_EQ(message, c.refusal) << c.lpoptions;
    if (!message.empty()) continue;
    ++printed;
    const std::string pdf = cups->WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << c.lpoptions << ": no page came out";
    EXPECT_EQ(MarksOn(Render(*cups, pdf), c.left, c.top), kMarks) << c.lpoptions;
  }
  EXPECT_EQ(cups->JobsGiven(), printed) << "a refused print leaves no job";
}

// The side panel holding "Kupon Yazdır" is hidden while the picture is taken: the button has the
// focus, and shows its dotted frame, again once a print by Space ends, also after the box of a
// refused print is answered, so Space again prints again.
TEST_F(RealCouponPrint, KuponYazdirKeepsTheFocusThroughAPrintBySpace) {
  user->Lpoptions("Default PDF\n");
  TButton* print = Form1->Button[1];
  int bx = 0, by = 0;
  print->PositionInForm(bx, by);
  GiveKeyboard(Form1);
  ASSERT_TRUE(print->Focused());
  // The box of a refused print is answered with Enter once it has the keyboard.
  int answered = 0;
  const std::unique_ptr<TTimer> answer = EnterAnswersEachBox(answered);
  auto printBySpace = [&](int jobs) {
    PressKey(XK_space);
    // The key's handler runs whole inside one turn of the loop: seen after it, the print is over.
    return Eventually([&] { return cups->JobsGiven() == jobs && print->Focused(); });
  };
  EXPECT_TRUE(printBySpace(1)) << "no print, or no focus after it";
  EXPECT_TRUE(ShowsColour(Form1, bx + 3, by + 3, 0x000000)) << "the focus mark";
  EXPECT_TRUE(printBySpace(2)) << "Space again";

  user->Lpoptions("Default PDF media=A6\n");  // too small: refused, with a box
  PressKey(XK_space);
  EXPECT_TRUE(Eventually([&] { return answered == 1 && !Fl::modal(); })) << "no box came";
  EXPECT_EQ(Form1->ActiveControl(), print);
  user->Lpoptions("Default PDF\n");
  GiveKeyboard(Form1);
  EXPECT_TRUE(printBySpace(3)) << "Space after the box";
}

#pragma push_macro("Button1")
#undef Button1  // X's name of the mouse button
TButton* DotPitchPrintButton() { return Form2->Button1; }
#pragma pop_macro("Button1")

// The dot-pitch window, its "Yazdır" clicked and then pressed by Space, gets the keyboard back
// from the box of a print its queue refused, though a window manager may hand it to the main
// window: Space after the box prints again.
TEST_P(RealPrintUnder, TheDotPitchWindowGetsTheKeyboardBackFromTheBoxOfARefusedPrint) {
  user->Lpoptions("Default PDF\n");
  int answered = 0;
  const std::unique_ptr<TTimer> answer = EnterAnswersEachBox(answered);
  Press(Form1->Button[7]);
  ASSERT_TRUE(Eventually([&] { return WindowOf(Form2) && Focused(WindowOf(Form2)); }));
  ui->PaintPending();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int jobs = cups->JobsGiven();
    Press(DotPitchPrintButton());
    ASSERT_TRUE(Eventually([&] { return cups->JobsGiven() == jobs + 1; })) << "the click printed nothing";
    PressKey(XK_space);
    ASSERT_TRUE(Eventually([&] { return cups->JobsGiven() == jobs + 2; })) << "Space printed nothing";
    ASSERT_EQ(cups->Run({"/usr/sbin/cupsreject", "PDF"}), 0);
    PressKey(XK_space);
    ASSERT_TRUE(Eventually([&] { return answered == round && !Fl::modal(); })) << "no box came";
    ASSERT_EQ(cups->Run({"/usr/sbin/cupsaccept", "PDF"}), 0);
    EXPECT_TRUE(Eventually([&] { return Focused(WindowOf(Form2)); }));
    PressKey(XK_space);
    EXPECT_TRUE(Eventually([&] { return cups->JobsGiven() == jobs + 3; })) << "Space after the box";
  }
}

}  // namespace
