// The main program's entry: real windows, then the start-up. It reads no arguments.
#include "main/startup.h"
#include "platform/ui/fltk/fltk_backend.h"

int main() { return RunOnRealWindows("zuvmarprodemo", WinMain); }
