/*
 * Checks what a coupon print puts on the page and how the window looks before, during and after
 * it. Each test starts the program with a hand-off that fills the third coupon's first column. It
 * then clicks "Kupon Yazdır" (Button[1]) or the dot-pitch window's button and reads the backend's
 * PrintRecord: which controls it holds, and their position, colour and height.
 * ExpectWindowRestored checks that the side panel, the label and the area colour are back after a
 * print, whether it worked or failed. DuringNextPrint lets a test look at the window, and click in
 * it, while a page is being sent.
 */
#include "printing_fixture.h"

namespace {

class Printing : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    WriteHandoff(HandoffWith(3, 0, {5, 12, 23, 34, 41, 49}));
    Start();
  }
  // Refers into the backend's list of prints, so it is read only after the click that added the
  // record.
  const HeadlessBackend::PrintRecord& LastPage() { return ui->Prints().back(); }
  // The window shows Panel[1] in kCouponAreaColor while the page shows it white, so this colour
  // check proves the print's changes were undone.
  void ExpectWindowRestored() {
    EXPECT_TRUE(form().Panel[2]->Visible);
    EXPECT_TRUE(form().CouponLabel()->Visible);
    EXPECT_EQ(form().Panel[1]->Color, kCouponAreaColor);
  }
};

TEST_F(Printing, ThePageShowsTheWhiteCouponAreaWithTheCouponsMarksAndLabel) {
  ChooseCoupon(3);
  Click(form().Button[1]);
  ASSERT_EQ(ui->Prints().size(), 1u);
  const auto& page = LastPage();
  EXPECT_EQ(page.form, Form1);
  const auto* area = page.Find(form().Panel[1]);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->color, clWhite);
  EXPECT_EQ(area->left, 220);
  EXPECT_EQ(area->top, 31);
  // The side panel and its button are hidden while the picture is taken, so neither appears on the
  // page.
  EXPECT_EQ(page.Find(form().Panel[2]), nullptr);
  EXPECT_EQ(page.Find(form().Button[1]), nullptr);
  const auto* mark = page.Find(form().Animate[23]);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->left, 220 + 216);  // 23 of A: column 19-27 of a right block, row 5
  EXPECT_EQ(mark->top, 31 + 52);
  // Marks are Animate[n] for the numbers in the hand-off: 23 is one of the third coupon's numbers
  // and 24 is not, so only the first is printed.
  EXPECT_EQ(page.Find(form().Animate[24]), nullptr);
  ASSERT_NE(page.Find(form().CouponLabel()), nullptr);
  EXPECT_EQ(page.Find(form().CouponLabel())->caption, "3. Kupon");
  ExpectWindowRestored();
}

// As on a window smaller than its contents, scrolled to reach the side panel.
TEST_F(Printing, AScrolledWindowPrintsTheCouponAreaAtItsPlace) {
  struct Scroll {
    int x, y;
  };
  // The three cases scroll only across, only down, and both ways. The area must land at the same
  // place on the page each time, and the scroll positions must be left as the user set them.
  for (const Scroll scroll : {Scroll{228, 0}, Scroll{0, 15}, Scroll{228, 15}}) {
    form().HorzScrollBar->Position = scroll.x;
    form().VertScrollBar->Position = scroll.y;
    Click(form().Button[1]);
    const auto* area = LastPage().Find(form().Panel[1]);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->left, 220) << scroll.x << "," << scroll.y;
    EXPECT_EQ(area->top, 31) << scroll.x << "," << scroll.y;
    ASSERT_NE(LastPage().Find(form().Animate[1]), nullptr);
    EXPECT_EQ(LastPage().Find(form().Animate[1])->left, 220 + form().Animate[1]->Left);
    EXPECT_EQ(LastPage().Find(form().Animate[1])->top, 31 + form().Animate[1]->Top);
    EXPECT_EQ(form().HorzScrollBar->Position, scroll.x) << "the window stays where the user scrolled it";
    EXPECT_EQ(form().VertScrollBar->Position, scroll.y);
  }
  // The last case leaves the window scrolled to (228, 15), so this failing print starts from a
  // scrolled window.
  ui->FailNextPrint("Yazıcı bulunamadı");
  Click(form().Button[1]);
  EXPECT_EQ(form().HorzScrollBar->Position, 228) << "also after a failed print";
}

TEST_F(Printing, ARedCouponLabelIsLeftOffThePage) {
  // The check box sits on the second page. Clicking it turns the label red (checked at the end),
  // and a red label is not printed.
  form().PageControl1->ActivePage = form().TabSheet[2];
  Click(form().CheckBox1);
  Click(form().Button[1]);
  const auto& page = LastPage();
  EXPECT_EQ(page.Find(form().CouponLabel()), nullptr);
  EXPECT_NE(page.Find(form().Animate[50]), nullptr);  // the test coupon: every mark, X marks too
  ExpectWindowRestored();
  EXPECT_EQ(form().CouponLabel()->Font->Color, clRed);
}

TEST_F(Printing, AFailedPrintIsReportedAndTheWindowPutBack) {
  ui->FailNextPrint("Yazıcı bulunamadı");
  Click(form().Button[1]);
  ASSERT_EQ(ui->Errors().size(), 1u);
  EXPECT_EQ(ui->Errors()[0], "Yazıcı bulunamadı");
  ExpectWindowRestored();
}

// The page is taken, then the window is the user's while it is sent: whole, where the user
// scrolled it, answering clicks; a second "Yazdır" meanwhile is refused in words.
TEST_F(Printing, WhileThePageIsSentTheWindowIsWholeAndAnswers) {
  form().HorzScrollBar->Position = 228;
  // Runs while the page is sent. The click on Button[1] inside it must be refused with the message
  // below, so only one print is recorded.
  ui->DuringNextPrint([&] {
    ExpectWindowRestored();
    EXPECT_EQ(form().HorzScrollBar->Position, 228);
    Click(form().Button[7]);
    EXPECT_TRUE(Form2->Visible) << "Monitör Nokta Aralığını Öğren";
    Click(form().Button[1]);
  });
  Click(form().Button[1]);
  ASSERT_EQ(ui->Prints().size(), 1u);
  EXPECT_EQ(LastPage().Find(form().Panel[2]), nullptr);
  EXPECT_EQ(ui->Errors(), std::vector<std::string>{"Bir sayfa şu an yazıcıya gönderiliyor; bu yazdırma isteği alınmadı. O sayfanın gönderilmesi bitmeden başka bir sayfa yazdırılamaz."});
  ExpectWindowRestored();
}

TEST_F(Printing, WhileTheDotPitchBarIsSentItsWindowIsWhole) {
  Click(form().Button[7]);
  // The page lacks Form2's Panel[2], yet the panel must already be visible again while the page is
  // being sent.
  ui->DuringNextPrint([&] { EXPECT_TRUE(Form2->Panel[2]->Visible); });
  Click(Form2->Button1);
  ASSERT_EQ(ui->Prints().size(), 1u);
  EXPECT_EQ(LastPage().Find(Form2->Panel[2]), nullptr);
}

TEST_F(Printing, TheDotPitchWindowPrintsOnlyItsBar) {
  Click(form().Button[7]);
  Click(Form2->Button1);
  ASSERT_EQ(ui->Prints().size(), 1u);
  const auto& page = LastPage();
  EXPECT_EQ(page.form, Form2);
  EXPECT_EQ(page.Find(Form2->Panel[2]), nullptr);
  EXPECT_EQ(page.Find(Form2->Label1), nullptr);
  ASSERT_NE(page.Find(Form2->Animate1), nullptr);
  EXPECT_EQ(page.Find(Form2->Animate1)->height, 700);
  EXPECT_TRUE(Form2->Panel[2]->Visible);

  // A failed print must also leave Panel[2] visible and add exactly one error.
  ui->FailNextPrint("Yazıcı bulunamadı");
  Click(Form2->Button1);
  EXPECT_TRUE(Form2->Panel[2]->Visible);
  EXPECT_EQ(ui->Errors().size(), 1u);
}

TEST_F(Printing, AScrolledDotPitchWindowPrintsItsBarAtItsPlace) {
  Click(form().Button[7]);
  Form2->HorzScrollBar->Position = 30;
  Form2->VertScrollBar->Position = 8;  // the button still in view
  Click(Form2->Button1);
  ASSERT_EQ(ui->Prints().size(), 1u);
  const auto* bar = LastPage().Find(Form2->Animate1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->left, 255 + 84);
  EXPECT_EQ(bar->top, 8 + 16);
  EXPECT_EQ(bar->height, 700);
  // The print leaves Form2's vertical scroll where the test put it.
  EXPECT_EQ(Form2->VertScrollBar->Position, 8);
}

}  // namespace
