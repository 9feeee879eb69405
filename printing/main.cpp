// The printing program's entry: real windows, then the start-up. It reads no arguments.
#include "platform/ui/fltk/fltk_backend.h"
#include "printing/startup.h"

int main() { return RunOnRealWindows("zuvproyazdemo", WinMain); }
