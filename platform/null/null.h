// The null platform: the whole of system.h and display.h on a machine with no devices. Its
// clock moves only when the game sleeps, its window is a record in memory that is never drawn,
// and nothing it does can fail. It is where a port starts (the game runs on it, headless, as
// soon as it builds) and the platform the tests link when they need no real one. Where it parts
// from display.h, it is for having no screen: ShowGameWindow always has a window to show, and no
// Form_Resize ever comes about, not even at the first ProcessMessages.
//
// What follows is for whoever runs the game on it: they may read its state, ask for the close,
// and watch every call. A watcher sees a call after the null platform has carried it out, and
// for a call with an answer it is handed that answer and returns the one the caller gets, so a
// test can record calls and script answers without a platform of its own. Everything here is
// used on the game's one thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace os::null {

// The null machine's clock, in milliseconds: GetTickCount answers it, Sleep adds to it.
extern std::uint32_t Clock;
// What ExecutableFolder answers: "./" until set.
extern std::string Folder;
// What TimeOfDay answers, in seconds since local midnight: 0 until set.
extern double Time;

// The null window as the game has left it.
struct Window {
  bool Shown;                    // ShowGameWindow has run
  bool Closed;                   // Form_Unload has run; nothing reaches the game's handlers again
  int Width;                     // client pixels, as shown
  int Height;                    // client pixels, as shown
  int Format;                    // the pixel format set on it, 0 for none
  std::uint32_t ExecutionState;  // the flags the game last set, ES_CONTINUOUS at start
  char Caption[64];              // the caption, cut to fit; keeping it allocates nothing
};
const Window& TheWindow();

// Asks for the close, as a player does with the close button: the next ProcessMessages runs
// Form_Unload and the window goes.
void Close();

// Puts the whole null machine back as it was at start, watcher and state alike, for a process
// that runs the game more than once. Part of the null display, which always has the null system
// beside it.
void Reset();

// Each member, when set, is called as described above; unset ones cost nothing.
struct Watcher {
  std::uint32_t (*GetTickCount)(std::uint32_t answer);
  void (*Sleep)(std::uint32_t milliseconds);
  std::string (*ExecutableFolder)(std::string answer);
  // Runs where a backend hands the window's events over, before the close is carried out: it
  // may call the fViewport handlers, and Close.
  void (*ProcessMessages)();
  void (*ShowGameWindow)(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                         int iconWidth, int iconHeight);
  void (*SetWindowCaption)(const char* text);
  std::uint32_t (*GameWindowId)(std::uint32_t answer);
  void (*ShowStartFailure)(const char* line);
  std::uint32_t (*SetThreadExecutionState)(std::uint32_t flags, std::uint32_t answer);
  bool (*SwapBuffers)(HDC hdc, bool answer);
  int (*ChoosePixelFormat)(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd, int answer);
  bool (*SetPixelFormat)(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd, bool answer);
  HGLRC (*wglCreateContext)(HDC hdc, HGLRC answer);
  bool (*wglMakeCurrent)(HDC hdc, HGLRC context, bool answer);
  bool (*wglDeleteContext)(HGLRC context, bool answer);
};
extern Watcher Watch;

}  // namespace os::null
