// A private Xvfb server for one test process, so tests that need a display run side by side
// without sharing one or racing for a display number.
#pragma once

#include <string>

namespace standin {

// Starts Xvfb with a 1024 x 768 x 24 screen (or another, as Xvfb's -screen spells it), with or
// without GLX, lets the server pick a free display number, and points DISPLAY at it. False, with
// a message, when it cannot start.
bool StartPrivateX(bool withGlx, const char* screen = "1024x768x24");

// Ends the server started above.
void StopPrivateX();

// Starts openbox on the private display, for the test process's lifetime; true once it manages
// the screen (it owns the WM_S0 selection and maps a window asked for), false when it does not
// within ten seconds.
bool StartWindowManager();

// Runs a shell command against the private display; true when it exits with status 0.
bool RunOnDisplay(const std::string& command);

}  // namespace standin
