#pragma once
// The printing program's start: its two windows and the message loop. The real backend is
// installed by main.cpp before any of this runs; tests install the headless one.
#include "printing/program_state.h"

// Creates the printing window and then the dot-pitch window (hidden) through the application.
void CreateWindows();

// The program: the windows, then the message loop until the printing window closes; meanwhile the
// empty jobs an earlier print had to leave in a queue are cancelled. An exception
// on the way is shown in the error box. Returns 0 in every case.
int WinMain();
