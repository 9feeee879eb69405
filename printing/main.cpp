// The printing program's entry: real windows, then the start-up. It reads no arguments.
#include <cstdio>

#include "platform/ui/fltk/fltk_backend.h"
#include "printing/startup.h"

int main() {
  try {
    FltkBackend backend;
    SetBackend(&backend);
    const int result = WinMain();
    ResetApplication();  // the windows go while the backend still hears of it
    return result;
  } catch (const std::exception& e) {  // no display to show it on
    std::fprintf(stderr, "zuvproyazdemo: %s\n", e.what());
    return 1;
  }
}
