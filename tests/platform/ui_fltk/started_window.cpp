// Started by the stacking tests as a program of its own, showing one window titled ARGV[1] until
// it is ended: on real windows through the backend, or with --plain as the bare X window of a
// program that knows nothing of ours (a help viewer, say).
#include <unistd.h>

#include <string>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/vcl.h"

#define Screen XlibScreen
#include <X11/Xlib.h>
#undef Screen

namespace {

std::string title;

int ShowForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->Caption = title;
  form->SetClientSize(240, 120);
  form->Left = 200;
  form->Top = 150;
  Application->Run();
  return 0;
}

int ShowPlainWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 150, 100, 260, 140, 0, 0, 0xFFFFFF);
  XStoreName(display, window, title.c_str());
  XMapWindow(display, window);
  XFlush(display);
  sleep(60);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  title = argv[1];
  if (argc > 2 && std::string(argv[2]) == "--plain") return ShowPlainWindow();
  return RunOnRealWindows("started_window", ShowForm);
}
