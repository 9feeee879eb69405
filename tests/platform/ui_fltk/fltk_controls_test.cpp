#include "fltk_fixture.h"

namespace {

constexpr TColor kCouponArea = 0xCEFDFB;  // drawn as #FBFDCE

// A printing-window-like form: radio buttons, an up-down, a page control with two coloured
// pages, and a coupon area of black marks.
class FltkControlsTest : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    form = NewForm(560, 400);
    form->Color = clWhite;
    for (int i = 0; i < 2; ++i) {
      radios[i] = Add<TRadioButton>(form, 10, 10 + 18 * i, 100, 17);
      radios[i]->Caption = i == 0 ? "Test Kuponu" : "1. Kupon";
      radios[i]->OnClick = [this, i](TObject*) { radioClicks.push_back(i); };
    }
    radios[0]->Checked = true;
    radioClicks.clear();
    upDown = Add<TUpDown>(form, 130, 10, 30, 50);
    upDown->Position = 31;
    upDown->Increment = -1;
    upDown->OnClick = [this](TObject*, TUDBtnType button) { steps.push_back(button); };
    pages = Add<TPageControl>(form, 180, 10, 200, 150);
    for (int i = 0; i < 2; ++i) {
      sheets[i] = new TTabSheet(form);
      sheets[i]->PageControl = pages;
      sheets[i]->Caption = i == 0 ? "Kupon Ayarı" : "Kolon Ayarı";
      sheets[i]->Color = i == 0 ? clYellow : clAqua;
    }
  }
  // The centre of a page's area, in the form's client area.
  void PageCentre(int& cx, int& cy) {
    cx = 180 + sheets[0]->Left + sheets[0]->Width / 2;
    cy = 10 + sheets[0]->Top + sheets[0]->Height / 2;
  }

  TForm* form = nullptr;
  TRadioButton* radios[2] = {};
  TUpDown* upDown = nullptr;
  TPageControl* pages = nullptr;
  TTabSheet* sheets[2] = {};
  std::vector<int> radioClicks;
  std::vector<TUDBtnType> steps;
};

TEST_F(FltkControlsTest, RealClicksSelectRadioButtonsAndStepUpDowns) {
  ShowAndWait(form);
  ClickAt(form, 10 + 6, 10 + 18 + 8);
  EXPECT_TRUE(Eventually([&] { return radioClicks == std::vector<int>{1}; }));
  EXPECT_FALSE(radios[0]->Checked);
  ClickAt(form, 10 + 6, 10 + 18 + 8);  // the selected one: nothing
  ClickAt(form, 130 + 15, 10 + 10);    // upper arrow, Increment -1
  EXPECT_TRUE(Eventually([&] { return upDown->Position == 30; }));
  ClickAt(form, 130 + 15, 10 + 40);  // lower arrow
  ClickAt(form, 130 + 15, 10 + 40);  // twice in quick succession: two steps, no double click
  EXPECT_TRUE(Eventually([&] { return upDown->Position == 32; }));
  for (int i = 0; i < 10; ++i) ui->ProcessMessages();
  EXPECT_EQ(steps, (std::vector<TUDBtnType>{btNext, btPrev, btPrev}));
  EXPECT_EQ(radioClicks, std::vector<int>{1});
}

TEST_F(FltkControlsTest, AHeldArrowRepeatsUntilReleased) {
  ShowAndWait(form);
  int rootX = 0, rootY = 0;
  Window child;
  XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), 130 + 15, 10 + 40, &rootX, &rootY, &child);
  XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XFlush(x);
  EXPECT_TRUE(Eventually([&] { return upDown->Position >= 34; }));
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XFlush(x);
  for (int i = 0; i < 20; ++i) ui->ProcessMessages();
  const int released = upDown->Position;
  for (int i = 0; i < 40; ++i) {
    ui->ProcessMessages();
    usleep(5000);
  }
  EXPECT_EQ(upDown->Position, released);
  EXPECT_EQ(steps.size(), static_cast<std::size_t>(released - 31));
}

TEST_F(FltkControlsTest, ATabClickShowsItsPage) {
  ShowAndWait(form);
  int cx = 0, cy = 0;
  PageCentre(cx, cy);
  EXPECT_TRUE(ShowsColour(form, cx, cy, 0xFFFF00));
  const TabPlace tab = pages->TabPlaces()[1];
  ClickAt(form, 180 + tab.left + tab.width / 2, 10 + tab.top + tab.height / 2);
  EXPECT_TRUE(Eventually([&] { return pages->ActivePage == sheets[1]; }));
  EXPECT_TRUE(ShowsColour(form, cx, cy, 0x00FFFF));
}

TEST_F(FltkControlsTest, BlackAnimatesAreBlackRectanglesToThePixel) {
  auto* area = Add<TPanel>(form, 20, 170, 325, 200);
  area->BevelOuter = bvNone;
  area->Color = kCouponArea;
  std::vector<TAnimate*> marks;
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 20; ++column) {
      auto* mark = new TAnimate(form);
      mark->Parent = area;
      mark->SetBounds(4 + 16 * column, 4 + 9 * row, 12, 5);
      mark->Color = clBlack;
      marks.push_back(mark);
    }
  }
  marks[21]->Visible = false;  // row 1, column 1
  ShowAndWait(form);
  const std::uint32_t background = ColorToRGB(kCouponArea);
  struct Probe {
    int x, y;
    std::uint32_t rgb;
    const char* why;
  };
  const Probe probes[] = {
      {20 + 4, 170 + 4, 0x000000, "top-left pixel of the first mark"},
      {20 + 4 + 11, 170 + 4 + 4, 0x000000, "its bottom-right pixel"},
      {20 + 4 + 12, 170 + 4, background, "right of it"},
      {20 + 4, 170 + 4 + 5, background, "below it"},
      {20 + 4 + 16 * 19 + 11, 170 + 4 + 9 * 19 + 4, 0x000000, "the last mark"},
      {20 + 4 + 16 + 5, 170 + 4 + 9 + 2, background, "a hidden mark is not there"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(ShowsColour(form, p.x, p.y, p.rgb)) << p.why;
}

}  // namespace
