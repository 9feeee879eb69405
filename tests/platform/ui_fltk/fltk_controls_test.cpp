#include "fltk_fixture.h"

#include <chrono>
#include <filesystem>

#include "tests/support/http_server.h"
#include "tests/support/pdf_page.h"
#include "tests/support/silent_server.h"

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
  Delivered();
  ui->ProcessMessages();  // the release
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
  const TRect tab = pages->TabRect(1);
  ClickAt(form, 180 + tab.Left + tab.Width() / 2, 10 + tab.Top + tab.Height() / 2);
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

namespace {

TEST_F(FltkTest, ImagesShowTheirPictureAndNothingBeforeIt) {
  auto* form = NewForm(300, 200);
  form->Color = clSilver;
  auto* below = Add<TImage>(form, 10, 10, 200, 100);
  auto* above = Add<TImage>(form, 10, 10, 200, 100);  // topmost, still without a picture
  TCanvas* canvas = below->Canvas;
  below->Width = 250;  // the picture stays 200 wide
  canvas->Brush->Color = clRed;
  canvas->FillRect({20, 20, 40, 30});
  ShowAndWait(form);
  const std::uint32_t silver = ColorToRGB(clSilver);
  EXPECT_TRUE(ShowsColour(form, 10 + 5, 10 + 5, 0xFFFFFF)) << "white picture";
  EXPECT_TRUE(ShowsColour(form, 10 + 25, 10 + 25, 0xFF0000)) << "seen through the image above";
  EXPECT_TRUE(ShowsColour(form, 10 + 220, 10 + 5, silver)) << "outside the picture";
  // Drawing after the first paint shows too, over what was there.
  canvas->Pen->Color = clBlue;
  canvas->Pen->Width = 3;
  canvas->MoveTo(30, 10);
  canvas->LineTo(30, 90);
  EXPECT_TRUE(ShowsColour(form, 10 + 30, 10 + 25, 0x0000FF));
  EXPECT_TRUE(ShowsColour(form, 10 + 25, 10 + 25, 0xFF0000));
  // Once the upper image has its picture, it covers the lower one.
  above->Canvas->Pen->Color = clBlack;
  EXPECT_TRUE(ShowsColour(form, 10 + 25, 10 + 25, 0xFFFFFF));
}

// A bar of 40,000 pixels from y 90 upwards runs to the picture's top, and nothing of it shows
// below its foot: X would wrap its far end round to y 25,626.
TEST_F(FltkTest, ABarFarTallerThanThePictureEndsAtItsTop) {
  auto* form = NewForm(300, 200);
  auto* image = Add<TImage>(form, 10, 10, 200, 150);
  TCanvas* canvas = image->Canvas;
  canvas->Pen->Color = clBlue;
  canvas->Pen->Width = 3;
  canvas->MoveTo(50, 90);
  canvas->LineTo(50, 90 - 40000);
  ShowAndWait(form);
  EXPECT_TRUE(ShowsColour(form, 10 + 50, 10 + 1, 0x0000FF));
  EXPECT_TRUE(ShowsColour(form, 10 + 50, 10 + 89, 0x0000FF));
  EXPECT_EQ(PixelAt(form, 10 + 50, 10 + 120), 0xFFFFFFu);
}

// A label's caption centred 65,536 pixels down its height is far out of sight; X, counting in
// 16 bits, would draw it at the label's top.
TEST_F(FltkTest, ACaptionFarDownAHugeLabelStaysOutOfSight) {
  auto* form = NewForm(300, 200);
  auto* label = Add<TLabel>(form, 10, 10, 200, 2 * 65536 + 40);
  label->AutoSize = false;
  label->Layout = tlCenter;
  label->Alignment = taCenter;
  label->Color = clWhite;
  label->Font->Height = -30;
  label->Caption = "WWWW";
  ShowAndWait(form);
  ASSERT_TRUE(ShowsColour(form, 10 + 5, 10 + 5, 0xFFFFFF));
  int inked = 0;
  for (int y = 10; y < 10 + 60; y += 2)
    for (int x = 10 + 50; x < 10 + 150; x += 2) inked += PixelAt(form, x, y) != 0xFFFFFF;
  EXPECT_EQ(inked, 0);
}

}  // namespace

namespace {

// The coupon print: a white coupon area with black marks, the side panel hidden, a mark hidden,
// and a panel reaching past the window's edge.
class FltkPrintTest : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    path = (std::filesystem::temp_directory_path() / ("zuv-form-" + std::to_string(getpid()) + ".pdf")).string();
    setenv("ZUV_PRINT_FILE", path.c_str(), 1);
    form = NewForm(300, 200);
    form->Color = clWhite;
    form->AutoScroll = false;  // no scroll bars taking room from the client area
    auto* area = Add<TPanel>(form, 100, 20, 150, 100);
    area->BevelOuter = bvNone;
    area->Color = clWhite;
    for (int i = 0; i < 3; ++i) {
      marks[i] = Add<TAnimate>(area, 10 + 20 * i, 10, 12, 5);
      marks[i]->Color = clBlack;
    }
    marks[1]->Visible = false;
    side = Add<TPanel>(form, 5, 5, 80, 150);
    side->Color = clRed;
    side->Visible = false;
    auto* beyond = Add<TPanel>(form, 260, 150, 100, 100);
    beyond->BevelOuter = bvNone;
    beyond->Color = clBlue;
  }
  void TearDown() override {
    unsetenv("ZUV_PRINT_FILE");
    std::filesystem::remove(path);
    FltkTest::TearDown();
  }

  std::string path;
  TForm* form = nullptr;
  TAnimate* marks[3] = {};
  TPanel* side = nullptr;
};

TEST_F(FltkPrintTest, ThePageIsTheClientAreaAsPainted) {
  ShowAndWait(form);
  form->Print();
  const PdfPageContents page = ReadPdfPage(ReadWholeFile(path));
  ASSERT_EQ(page.width, 300);
  ASSERT_EQ(page.height, 200);
  ASSERT_FALSE(page.pixels.empty());
  struct Probe {
    int x, y;
    unsigned rgb;
    const char* why;
  };
  const Probe probes[] = {
      {110, 30, 0x000000, "a mark's top-left pixel"},
      {121, 34, 0x000000, "its bottom-right pixel"},
      {122, 30, 0xFFFFFF, "beside it"},
      {135, 32, 0xFFFFFF, "a hidden mark is not printed"},
      {150, 32, 0x000000, "the mark after it is"},
      {20, 20, 0xFFFFFF, "a hidden panel is not printed"},
      {299, 199, 0x0000FF, "a panel is printed up to the window's edge"},
  };
  for (const Probe& p : probes) EXPECT_EQ(page.Pixel(p.x, p.y), p.rgb) << p.why;
  EXPECT_NEAR(page.placement[0], 300 * 0.75, 1e-3) << "96 pixels to the inch";
}

TEST_F(FltkPrintTest, AFormNeverShownPrintsToo) {
  form->Print();
  const PdfPageContents page = ReadPdfPage(ReadWholeFile(path));
  ASSERT_EQ(page.width, 300);
  ASSERT_FALSE(page.pixels.empty());
  EXPECT_EQ(page.Pixel(110, 30), 0x000000u);
  EXPECT_FALSE(form->Visible);
}

// A window taller than the screen is cut to it and scrolled; its print is still the whole client
// area from the top, as on a screen large enough: a measuring bar printed short would mislead.
TEST_F(FltkPrintTest, AWindowCutToTheScreenPrintsWhole) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int tall = sh + 200;
  form->SetClientSize(300, tall);
  form->AutoScroll = true;
  auto* low = Add<TAnimate>(form, 20, tall - 20, 12, 5);
  low->Color = clBlack;
  ShowAndWait(form);
  ASSERT_LT(form->ClientHeight(), tall) << "the screen cut the window";
  form->VertScrollBar->Position = 100;
  form->Print();
  const PdfPageContents page = ReadPdfPage(ReadWholeFile(path));
  ASSERT_EQ(page.width, 300);
  ASSERT_EQ(page.height, tall);
  EXPECT_EQ(page.Pixel(110, 30), 0x000000u) << "a mark at the top, unscrolled";
  EXPECT_EQ(page.Pixel(20, tall - 20), 0x000000u) << "a mark below the screen's edge";
}

// A print server that takes the connection and never answers: the window goes on ticking and
// repainting while the print waits, and the user hears within seconds why nothing printed.
TEST_F(FltkPrintTest, ASilentPrintServerNeitherFreezesTheWindowNorGoesUntold) {
  SilentServer silent;
  ASSERT_TRUE(silent.Listening());
  unsetenv("ZUV_PRINT_FILE");
  setenv("CUPS_SERVER", silent.Socket().c_str(), 1);
  auto* lamp = Add<TPanel>(form, 260, 20, 30, 30);
  lamp->BevelOuter = bvNone;
  lamp->Color = clWhite;
  ShowAndWait(form);
  int ticks = 0;
  bool repainted = false;
  TTimer timer(Application);
  timer.Interval = 50;
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 2) lamp->Color = clLime;
    if (ticks > 10 && !repainted) repainted = PixelAt(form, 270, 30) == 0x00FF00;
  };
  const auto start = std::chrono::steady_clock::now();
  std::string message;
  try {
    form->Print();
  } catch (const Exception& e) {
    message = e.Message();
  }
  unsetenv("CUPS_SERVER");
  EXPECT_EQ(message, "Yazdırma hizmeti yanıt vermiyor. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.");
  // Well before CUPS's own wait of a minute and more, with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_GT(ticks, 20) << "the timer ticked while the print waited";
  EXPECT_TRUE(repainted) << "the window showed a change made while the print waited";
}

// A print server that takes the page's request and drips its answer: the print waits up to its
// time limit. Meanwhile the window is itself again, painted and answering clicks, and closing it
// ends the print at once, with nothing to tell.
TEST_F(FltkPrintTest, WhileThePageIsSentTheWindowIsItselfAndClosingItStopsThePrint) {
  HttpServer dripping({Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", Reply::kStall, "", 2000}});
  unsetenv("ZUV_PRINT_FILE");
  setenv("CUPS_SERVER", dripping.Url("").substr(std::string("http://").size()).c_str(), 1);
  auto* button = Add<TButton>(form, 10, 165, 60, 25);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  ShowAndWait(form);
  bool painted = false, closeSent = false;
  TTimer timer(Application);
  timer.Interval = 50;
  timer.OnTimer = [&](TObject*) {
    if (!painted && (painted = PixelAt(form, 20, 20) == 0xFF0000)) ClickAt(form, 40, 177);
    if (clicks > 0 && !closeSent) {
      closeSent = true;
      SendClose(form);
    }
  };
  EXPECT_NO_THROW(form->Print([&] { side->Visible = true; }));
  unsetenv("CUPS_SERVER");
  EXPECT_TRUE(painted) << "the hidden panel came back on the screen";
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form->Visible);
  EXPECT_FALSE(dripping.Requests().empty()) << "the print waited for the server";
}

}  // namespace
