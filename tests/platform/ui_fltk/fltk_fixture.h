#pragma once
// Real windows on the X display of the test run (xvfb-run): a click is a real X button press,
// a colour is read back from the window's pixels. Without a display every test is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/vcl.h"

// Xlib names a type `Screen`, as the widget model does its screen object.
#define Screen XlibScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Screen

class FltkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    ResetApplication();
    ui = std::make_unique<FltkBackend>();
    SetBackend(ui.get());
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    ResetApplication();  // the forms go while the backend still hears of it
    ui.reset();
    if (x) XCloseDisplay(x);
  }

  TForm* NewForm(int clientWidth, int clientHeight) {
    auto* form = new TForm(Application);
    form->SetClientSize(clientWidth, clientHeight);
    form->Left = 40;
    form->Top = 40;
    return form;
  }
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent->ParentForm());
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Runs the event loop until `done` holds, for at most two seconds.
  template <class F>
  bool Eventually(F done) {
    for (int i = 0; i < 400; ++i) {
      ui->ProcessMessages();
      if (done()) return true;
      usleep(5000);
    }
    return false;
  }

  Window WindowOf(TForm* form) { return static_cast<Window>(ui->WindowId(form)); }

  void ShowAndWait(TForm* form) {
    form->Show();
    ASSERT_TRUE(Eventually([&] {
      XWindowAttributes a;
      return WindowOf(form) && XGetWindowAttributes(x, WindowOf(form), &a) && a.map_state == IsViewable;
    }));
  }

  // Moves the pointer to (cx, cy) of the form's client area and presses and releases a button
  // there, as a user does; the X server delivers it to whatever window lies under the pointer.
  void ClickAt(TForm* form, int cx, int cy, unsigned button = 1) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), cx, cy, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, button, True, CurrentTime);
    XTestFakeButtonEvent(x, button, False, CurrentTime);
    XFlush(x);
  }

  // The screen colour at (cx, cy) of the form's client area, as 0xRRGGBB.
  std::uint32_t PixelAt(TForm* form, int cx, int cy) {
    XImage* image = XGetImage(x, WindowOf(form), cx, cy, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEADBEEF;
    auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  bool ShowsColour(TForm* form, int cx, int cy, std::uint32_t rgb) {
    return Eventually([&] { return PixelAt(form, cx, cy) == rgb; });
  }

  std::unique_ptr<FltkBackend> ui;
  Display* x = nullptr;
};
