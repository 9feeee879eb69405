/*
 * Tests Print on a shown white 300 by 200 form whose button hides itself, prints and shows itself
 * again. The test backend behind ui records each printed page with its form, width, resolution and
 * colour, plus the visible controls found on it. It can also fail the next print or run code while
 * a page is being sent. The fixture mixes a panel reaching past the right edge, hidden controls
 * and a label inside a hidden panel, so a test can check what a page leaves out.
 */
#include "ui_fixture.h"

namespace {

// The coupon print as the test backend records it.
class Print : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(300, 200);
    form->Color = clWhite;
    area = Add<TPanel>(form, 100, 20, 250, 100);  // reaches past the right edge
    mark = Add<TAnimate>(area, 10, 10, 12, 5);
    mark->Color = clBlack;
    hiddenMark = Add<TAnimate>(area, 30, 10, 12, 5);
    hiddenMark->Visible = false;
    side = Add<TPanel>(form, 5, 5, 80, 150);
    side->Visible = false;
    inSide = Add<TLabel>(side, 0, 0, 20, 20);
    button = Add<TButton>(form, 5, 170, 75, 25);
    button->OnClick = [this](TObject*) {
      button->Visible = false;
      form->Print();
      button->Visible = true;
    };
    form->Show();
  }
  TForm* form;
  TPanel *area, *side;
  TAnimate *mark, *hiddenMark;
  TLabel* inSide;
  TButton* button;
};

TEST_F(Print, ThePageHoldsWhatIsVisibleCutToTheClientArea) {
  ui.Click(button);
  ASSERT_EQ(ui.Prints().size(), 1u);
  const auto& page = ui.Prints()[0];
  EXPECT_EQ(page.form, form);
  EXPECT_EQ(page.width, 300);
  EXPECT_EQ(page.pixelsPerInch, 96);
  EXPECT_EQ(page.color, clWhite);
  ASSERT_NE(page.Find(area), nullptr);
  // The panel starts at 100 and is 250 wide, so the form's width of 300 cuts it to 200.
  EXPECT_EQ(page.Find(area)->width, 200) << "cut at the window's edge";
  ASSERT_NE(page.Find(mark), nullptr);
  // mark's left is its 10 inside the panel plus the panel's 100, so positions on the page are in
  // form coordinates.
  EXPECT_EQ(page.Find(mark)->left, 110);
  EXPECT_EQ(page.Find(mark)->color, clBlack);
  for (TControl* absent : {static_cast<TControl*>(hiddenMark), static_cast<TControl*>(side),
                           static_cast<TControl*>(inSide), static_cast<TControl*>(button)})
    EXPECT_EQ(page.Find(absent), nullptr) << absent->Name;
}

// The picture is taken first; while the page is sent the form is the user's again, and a second
// print meanwhile is refused in words.
TEST_F(Print, TheFormIsItselfAgainWhileThePageIsSentAndASecondPrintIsRefused) {
  // Back shows the button again as the handler returns, so the button is visible while the page is
  // being sent. The callback given to Print shows it as well.
  button->OnClick = [this](TObject*) {
    struct Back {
      TButton* button;
      ~Back() { button->Visible = true; }
    } back{button};
    button->Visible = false;
    form->Print([this] { button->Visible = true; });
  };
  bool shownWhileSent = false;
  // This code runs while the page is sent: it records whether the button is visible and clicks it,
  // starting a second print that must be refused with the message below.
  ui.DuringNextPrint([&] {
    shownWhileSent = button->Visible;
    ui.Click(button);
  });
  ui.Click(button);
  ASSERT_EQ(ui.Prints().size(), 1u);
  EXPECT_EQ(ui.Prints()[0].Find(button), nullptr) << "taken before the button came back";
  EXPECT_TRUE(shownWhileSent);
  EXPECT_EQ(ui.Errors(), std::vector<std::string>{"Bir sayfa şu an yazıcıya gönderiliyor; bu yazdırma isteği alınmadı. O sayfanın gönderilmesi bitmeden başka bir sayfa yazdırılamaz."});
  // Of the next two clicks, the first print fails with this message and the second prints, making
  // two pages in all.
  ui.FailNextPrint("Yazdırılamadı.");
  ui.Click(button);
  ui.Click(button);
  EXPECT_EQ(ui.Prints().size(), 2u) << "after one done and one failed, printing goes on";
}

TEST_F(Print, AFailedPrintIsShownInTheErrorBoxAndTheProgramGoesOn) {
  ui.FailNextPrint("Varsayılan yazıcı bulunamadı.");
  ui.Click(button);
  EXPECT_EQ(ui.Errors(), std::vector<std::string>{"Varsayılan yazıcı bulunamadı."});
  EXPECT_TRUE(ui.Prints().empty());
  // Calling Print directly after the failure succeeds.
  form->Print();  // only the one print failed
  EXPECT_EQ(ui.Prints().size(), 1u);
}

}  // namespace
