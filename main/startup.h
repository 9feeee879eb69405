#pragma once
// The main program's start: the splash, the windows in their order, the message loop. The real
// backend is installed by main.cpp before any of this runs; tests install the headless one.
#include "main/program_state.h"

// Creates the main, statistics, update and about windows through the application, in this order.
void CreateWindows();

// Everything up to the message loop: splash shown and painted, windows built, splash gone. An
// exception on the way is shown in the error box; the result is then false and the program ends.
// False too, with nothing shown, when the user ends the wait for another run's install.
bool StartUp();

// The program: StartUp, then the message loop until the main window closes. Returns 0 in every
// case, also after an error was shown.
int WinMain();
