#include "fltk_fixture.h"

#include <X11/Xatom.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/sysutils/aside.h"

namespace {

constexpr TColor kFreeNumber = 0xF4CEFD;  // drawn as #FDCEF4

// A coupon-panel-like form: a panel with a label, a disabled label and a "Sil" button, a check
// box, and a scroll box whose contents are scrolled.
class FltkWindowTest : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    form = NewForm(400, 300);
    form->Color = clBtnFace;
    panel = Add<TPanel>(form, 10, 10, 156, 152);
    panel->Color = clSkyBlue;
    panel->OnClick = [this](TObject*) { ++panelClicks; };
    number = Add<TLabel>(panel, 24, 20, 16, 14);
    number->AutoSize = false;
    number->Color = kFreeNumber;
    number->OnClick = [this](TObject*) { ++numberClicks; };
    letter = Add<TLabel>(panel, 4, 36, 16, 14);
    letter->AutoSize = false;
    letter->Caption = "B";
    letter->Color = clWhite;
    letter->Enabled = false;
    letter->OnClick = [this](TObject*) { ++letterClicks; };
    box = Add<TCheckBox>(form, 180, 10, 90, 17);
    box->Caption = "A Kolonu";
    box->OnClick = [this](TObject*) { ++boxClicks; };
    scroll = Add<TScrollBox>(form, 10, 170, 200, 100);
    scroll->Color = 0xB5FBF8;
    deep = Add<TLabel>(scroll, 10, 160, 30, 20);
    deep->AutoSize = false;
    deep->Color = clRed;
    deep->OnClick = [this](TObject*) { ++deepClicks; };
  }

  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TLabel *number = nullptr, *letter = nullptr, *deep = nullptr;
  TCheckBox* box = nullptr;
  TScrollBox* scroll = nullptr;
  int panelClicks = 0, numberClicks = 0, letterClicks = 0, boxClicks = 0, deepClicks = 0;
};

TEST_F(FltkWindowTest, RealClicksReachTheModelThroughItsRouting) {
  ShowAndWait(form);
  ClickAt(form, 10 + 24 + 8, 10 + 20 + 7);  // the number label
  EXPECT_TRUE(Eventually([&] { return numberClicks == 1; }));
  ClickAt(form, 10 + 4 + 8, 10 + 36 + 7);  // the disabled letter: its panel takes the click
  EXPECT_TRUE(Eventually([&] { return panelClicks == 1; }));
  EXPECT_EQ(letterClicks, 0);
  ClickAt(form, 180 + 5, 10 + 8);  // the check box toggles
  EXPECT_TRUE(Eventually([&] { return boxClicks == 1; }));
  EXPECT_TRUE(box->Checked);
}

TEST_F(FltkWindowTest, ADoubleClickIsAClickAndADoubleClickButTwoClicksForButtons) {
  int numberDoubles = 0;
  number->OnDblClick = [&](TObject*) { ++numberDoubles; };
  ShowAndWait(form);
  ClickAt(form, 10 + 24 + 8, 10 + 20 + 7);
  ClickAt(form, 10 + 24 + 8, 10 + 20 + 7);
  EXPECT_TRUE(Eventually([&] { return numberDoubles == 1; }));
  EXPECT_EQ(numberClicks, 1);
  ClickAt(form, 180 + 5, 10 + 8);
  ClickAt(form, 180 + 5, 10 + 8);
  EXPECT_TRUE(Eventually([&] { return boxClicks == 2; }));
  EXPECT_FALSE(box->Checked);
}

TEST_F(FltkWindowTest, AHandlerMayDeleteTheFormItWasClickedOn) {
  number->OnClick = [this](TObject*) {
    TForm* doomed = form;  // the handler itself goes with the form: nothing of it after this
    form = nullptr;
    delete doomed;
  };
  ShowAndWait(form);
  ClickAt(form, 10 + 24 + 8, 10 + 20 + 7);
  EXPECT_TRUE(Eventually([&] { return form == nullptr; }));
  for (int i = 0; i < 10; ++i) ui->ProcessMessages();
}

// A form destroyed while shown leaves the window stack with its window: the window hidden next
// hands the activation to the one below, never to the form that is gone.
TEST_F(FltkWindowTest, ADestroyedFormIsNeverActivatedAgain) {
  ShowAndWait(form);
  TForm* doomed = NewForm(200, 100);
  ShowAndWait(doomed);
  delete doomed;
  EXPECT_EQ(ui->WindowId(doomed), 0u);  // only its address is asked after
  TForm* last = NewForm(200, 100);
  ShowAndWait(last);
  last->Hide();
  EXPECT_EQ(Application->ActiveForm(), form);
}

TEST_F(FltkWindowTest, LabelsShowTheirColourAndDisabledOnesKeepIt) {
  ShowAndWait(form);
  EXPECT_TRUE(ShowsColour(form, 10 + 24 + 2, 10 + 20 + 2, 0xFDCEF4));
  EXPECT_TRUE(ShowsColour(form, 10 + 4 + 14, 10 + 36 + 12, 0xFFFFFF));  // disabled, still white
  // A change after the first paint is repainted by the event loop.
  number->Color = clBlack;
  EXPECT_TRUE(ShowsColour(form, 10 + 24 + 2, 10 + 20 + 2, 0x000000));
  number->Visible = false;
  EXPECT_TRUE(ShowsColour(form, 10 + 24 + 2, 10 + 20 + 2, ColorToRGB(clSkyBlue)));
}

TEST_F(FltkWindowTest, ChildrenAreClippedToTheirParent) {
  auto* wide = Add<TLabel>(panel, 100, 60, 200, 20);  // reaches past the panel's right edge
  wide->AutoSize = false;
  wide->Color = clRed;
  ShowAndWait(form);
  EXPECT_TRUE(ShowsColour(form, 10 + 150, 10 + 65, 0xFF0000));
  EXPECT_TRUE(ShowsColour(form, 10 + 160, 10 + 65, ColorToRGB(clBtnFace)));
}

TEST_F(FltkWindowTest, ScrolledContentsAreDrawnWhereClicksFindThem) {
  ShowAndWait(form);
  scroll->VertScrollBar->Position = 80;
  int lx = 0, ly = 0;
  deep->PositionInForm(lx, ly);
  EXPECT_TRUE(ShowsColour(form, lx + 15, ly + 10, 0xFF0000));
  ClickAt(form, lx + 15, ly + 10);
  EXPECT_TRUE(Eventually([&] { return deepClicks == 1; }));
}

TEST_F(FltkWindowTest, ControlsArePaintedToThePixelWhereTheModelPlacesThem) {
  auto* dot = Add<TLabel>(scroll, 20, 30, 3, 3);
  dot->AutoSize = false;
  dot->Color = clBlue;
  scroll->VertScrollBar->Position = 5;
  ShowAndWait(form);
  int lx = 0, ly = 0;
  dot->PositionInForm(lx, ly);
  EXPECT_TRUE(ShowsColour(form, lx, ly, 0x0000FF));
  EXPECT_TRUE(ShowsColour(form, lx + 2, ly + 2, 0x0000FF));
  EXPECT_TRUE(ShowsColour(form, lx + 3, ly + 3, ColorToRGB(scroll->Color)));
  EXPECT_TRUE(ShowsColour(form, lx - 1, ly - 1, ColorToRGB(scroll->Color)));
}

TEST_F(FltkWindowTest, TheWheelScrollsTheBoxUnderThePointer) {
  ShowAndWait(form);
  ClickAt(form, 10 + 50, 170 + 50, 5);  // button 5: one notch down
  EXPECT_TRUE(Eventually([&] { return scroll->VertScrollBar->Position > 0; }));
  EXPECT_EQ(form->VertScrollBar->Position, 0);
}

TEST_F(FltkWindowTest, ScrollPositionsBeyondTheContentsAreBroughtBack) {
  ShowAndWait(form);
  scroll->VertScrollBar->Position = 5000;
  // 180 of contents in 96 of client height (the 2-pixel border on each side).
  EXPECT_TRUE(Eventually([&] { return scroll->VertScrollBar->Position == 180 - 96; }));
}

TEST_F(FltkWindowTest, TheCloseBoxHidesAFormThatIsNotTheMainForm) {
  ShowAndWait(form);
  ASSERT_NE(Application->MainForm(), form);
  SendClose(form);
  EXPECT_TRUE(Eventually([&] { return !form->Visible; }));
}

TEST_F(FltkWindowTest, WindowAndModelAgreeOnTheSize) {
  ShowAndWait(form);
  auto windowSize = [&](int& w, int& h) {
    XWindowAttributes a;
    XGetWindowAttributes(x, WindowOf(form), &a);
    w = a.width;
    h = a.height;
  };
  // The program sets it twice in a row: the window ends at the last size.
  form->SetClientSize(350, 250);
  form->SetClientSize(360, 260);
  int w = 0, h = 0;
  EXPECT_TRUE(Eventually([&] { return windowSize(w, h), w == 360 && h == 260; }));
  // A resize from outside, as a window manager does it for the user.
  XResizeWindow(x, WindowOf(form), 420, 310);
  XFlush(x);
  EXPECT_TRUE(Eventually([&] { return form->ClientWidth() == 420 && form->ClientHeight() == 310; }));
  for (int i = 0; i < 20; ++i) ui->ProcessMessages();
  windowSize(w, h);
  EXPECT_EQ(w, 420);
  EXPECT_EQ(h, 310);
}

// Sizeable or not, a form taller than the screen is cut to it and scrolls to what lies below.
TEST_F(FltkTest, AFormLargerThanTheScreenFitsItAndScrolls) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  for (TBorderStyle style : {bsSingle, bsSizeable}) {
    SCOPED_TRACE(style);
    TForm* tall = NewForm(300, sh + 400);
    tall->BorderStyle = style;
    tall->Left = 100;
    tall->Top = 20;
    auto* bottom = Add<TButton>(tall, 10, sh + 350, 80, 25);
    ShowAndWait(tall);
    XWindowAttributes a{};
    Window child;
    int rootX = 0, rootY = 0;
    XGetWindowAttributes(x, WindowOf(tall), &a);
    XTranslateCoordinates(x, WindowOf(tall), DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);
    EXPECT_GE(rootY, sy);
    EXPECT_LE(rootY + a.height, sy + sh);
    EXPECT_EQ(tall->ClientHeight(), a.height);  // the model learns the size it got
    EXPECT_TRUE(tall->SizeCutToScreen());         // ... as the screen's, not the user's
    // A click below the vertical bar's thumb pages down: the bar is there.
    ClickAt(tall, a.width - 8, a.height - 40);
    EXPECT_TRUE(Eventually([&] { return tall->VertScrollBar->Position > 0; }));
    EXPECT_GT(bottom->Top + bottom->Height, a.height);
    if (style == bsSizeable) {  // the user's own size, however small, is the user's
      XResizeWindow(x, WindowOf(tall), 280, sh / 2);
      XFlush(x);
      EXPECT_TRUE(Eventually([&] { return tall->ClientHeight() == sh / 2 && !tall->SizeCutToScreen(); }));
    }
    tall->Hide();
  }
}

TEST_F(FltkWindowTest, ClickingAnInactiveWindowActivatesIt) {
  auto* other = NewForm(200, 100);
  other->Left = 500;
  int activations = 0;
  form->OnActivate = [&](TObject*) { ++activations; };
  ShowAndWait(form);
  ShowAndWait(other);
  ASSERT_EQ(Application->ActiveForm(), other);
  activations = 0;
  ClickAt(form, 300, 200);
  EXPECT_TRUE(Eventually([&] { return activations == 1; }));
  EXPECT_EQ(Application->ActiveForm(), form);
}

TEST_F(FltkWindowTest, AutoSizedLabelsTakeTheSizeTheyHaveOnTheOriginalPlatform) {
  struct Case {
    const char* font;
    int height;
    TFontStyles style;
    const char* caption;
    int width, cellHeight;
    const char* why;
  };
  const Case cases[] = {
      {"Times New Roman", -13, 0, "_", 7, 15, "the main window's status label"},
      {"Tahoma", -11, 0, "X", 0, 13, "Tahoma's cell has room for the dot of İ"},
      {"Tahoma", -9, fsBold, "X", 0, 11, "the buttons' font"},
      {"Arial", -11, fsBold, "X", 0, 12, "the coupon cells' font"},
  };
  for (const Case& c : cases) {
    auto* label = Add<TLabel>(form, 0, 0, 0, 0);
    label->Font->Name = c.font;
    label->Font->Height = c.height;
    label->Font->Style = c.style;
    label->Caption = c.caption;
    if (c.width) {
      EXPECT_EQ(label->Width, c.width) << c.why;
    }
    EXPECT_EQ(label->Height, c.cellHeight) << c.why;
  }
}

}  // namespace

// The title reads right in WM_NAME and WM_ICON_NAME, where tools and window managers that know
// no _NET_WM_NAME find it: as the window is shown and after the program changes it, in Latin-1
// letters or beyond them.
TEST_F(FltkTest, TheTitleReadsRightWhereTheDesktopStoresTitles) {
  auto* form = NewForm(200, 100);
  form->Caption = "Çekiliş Güncelleme";
  ShowAndWait(form);
  for (const std::string title : {"Çekiliş Güncelleme", "Güncelleme", "Şanslı İlk Ödül"}) {
    SCOPED_TRACE(title);
    form->Caption = title;
    EXPECT_TRUE(Eventually([&] { return WindowTitle(x, WindowOf(form)) == title; }))
        << WindowTitle(x, WindowOf(form));
    EXPECT_EQ(WindowTitle(x, WindowOf(form), XA_WM_ICON_NAME), title);
  }
}

// Stay-on-top is the window manager's to do: the window asks for it with the EWMH message
// on the root window, which any client watching the root sees.
TEST_F(FltkTest, StayOnTopIsAskedOfTheWindowManager) {
  auto* form = NewForm(200, 100);
  ShowAndWait(form);
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom above = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
  // The last request for our window: 1 add, 0 remove, -1 none yet.
  long last = -1;
  auto asked = [&](long action) {
    return Eventually([&] {
      XEvent event;
      while (XCheckTypedEvent(x, ClientMessage, &event)) {
        if (event.xclient.window == WindowOf(form) && event.xclient.message_type == state &&
            static_cast<Atom>(event.xclient.data.l[1]) == above)
          last = event.xclient.data.l[0];
      }
      return last == action;
    });
  };
  form->FormStyle = fsStayOnTop;
  EXPECT_TRUE(asked(1));
  form->FormStyle = fsNormal;
  EXPECT_TRUE(asked(0));
}

TEST_F(FltkTest, AnActiveAnimationMovesAndAStoppedOneShowsNothing) {
  auto* form = NewForm(200, 100);
  auto* busy = Add<TAnimate>(form, 10, 10, 80, 40);
  busy->Color = clWhite;
  busy->Active = true;  // before the window exists, as a form definition has it
  ShowAndWait(form);
  auto row = [&] {
    std::vector<std::uint32_t> pixels;
    for (int px = 10; px < 90; ++px) pixels.push_back(PixelAt(form, px, 30));
    return pixels;
  };
  auto first = row();
  EXPECT_TRUE(Eventually([&] { return row() != first; }));
  busy->Active = false;
  EXPECT_TRUE(Eventually([&] { return row() == std::vector<std::uint32_t>(80, 0xFFFFFF); }));
}

// A borderless window is the splash: the window manager is told so and keeps it off the task
// bar; a bordered one keeps its task-bar entry.
TEST_F(FltkTest, ABorderlessWindowIsMarkedAsASplash) {
  const Atom type = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
  const Atom splash = XInternAtom(x, "_NET_WM_WINDOW_TYPE_SPLASH", False);
  auto windowType = [&](TForm* form) -> Atom {
    Atom actual = None, result = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, WindowOf(form), type, 0, 1, False, XA_ATOM, &actual, &format, &count, &after,
                           &data) == Success && data) {
      if (count == 1) result = *reinterpret_cast<Atom*>(data);
      XFree(data);
    }
    return result;
  };
  auto* splashForm = NewForm(200, 100);
  splashForm->BorderStyle = bsNone;
  ShowAndWait(splashForm);
  auto* mainForm = NewForm(200, 100);
  ShowAndWait(mainForm);
  EXPECT_EQ(windowType(splashForm), splash);
  EXPECT_NE(windowType(mainForm), splash);
}

// A picture drawn over again keeps no more than one copy of each operation; what is drawn again
// still shows on top of what was drawn in between.
TEST_F(FltkTest, APictureRedrawnShowsTheLatestDrawingOnTop) {
  auto* form = NewForm(200, 100);
  auto* image = Add<TImage>(form, 10, 10, 60, 30);
  auto square = [&](TColor color, int left) {
    image->Canvas->Brush->Color = color;
    image->Canvas->FillRect({left, 0, left + 20, 20});
  };
  square(clRed, 0);
  square(clBlue, 10);
  ShowAndWait(form);
  EXPECT_TRUE(ShowsColour(form, 10 + 15, 10 + 5, 0x0000FF));
  square(clRed, 0);  // the same operation again: the list does not grow, the overlap turns red
  EXPECT_EQ(image->Drawing().size(), 2u);
  EXPECT_TRUE(ShowsColour(form, 10 + 15, 10 + 5, 0xFF0000));
  EXPECT_TRUE(ShowsColour(form, 10 + 25, 10 + 5, 0x0000FF));
}

// The event loop asleep with nothing due wakes when work started aside ends, and runs its answer.
TEST_F(FltkTest, StartedWorkWakesTheSleepingEventLoop) {
  bool answered = false, ceilingReached = false;
  TTimer ceiling(Application);  // the loop's only due time, far off
  ceiling.Interval = 30000;
  ceiling.OnTimer = [&](TObject*) { ceilingReached = true; };
  aside::Job job = aside::Start([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); },
                                [&](std::future<void>) { answered = true; });
  while (!answered && !ceilingReached) ui->WaitForEvents();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(ceilingReached);
}
