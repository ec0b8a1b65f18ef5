// The real game closed by the player the moment its window appears, while it is still starting:
// the window gets no GL context, which is no broken driver but the ordinary shutdown, with status
// 0 and nothing said. The close is sent as the server maps the window, so it meets the game in
// its first message processing, before the GL context is made; each run is a fresh game. Built
// for the Linux game and, under Wine, for the Windows one.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros would otherwise rename some of its words.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/GameWindow.h"
#include "tests/support/shell/CloseRequest.h"

namespace e2e {
namespace {

constexpr int CloseAtMapRuns = 3;
const std::string GameCaption = "Vexmoor";

// Waits for the server to map a top-level window with the game's caption; returns it, or 0 when
// none is mapped in time. Under Wine, windows of Wine's own may be mapped first.
Window NextGameWindowMapped(Display* display, Seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display)) continue;
      char* name = nullptr;
      const bool ours =
          XFetchName(display, event.xmap.window, &name) && name && GameCaption == name;
      if (name) XFree(name);
      if (ours) return event.xmap.window;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 10);
  }
  return 0;
}

TEST(CloseAtStartUp, AWindowClosedTheMomentItAppearsEndsWithStatusZeroAndSaysNothing) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreXError);
  // Both atoms are asked for before the game starts, so that the close costs no round trip.
  XInternAtom(display, "WM_PROTOCOLS", False);
  XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  for (int i = 0; i < CloseAtMapRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const GameFolder game;
    const std::string& folder = game.Path;
    ASSERT_FALSE(folder.empty());
    GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
    const Window window = NextGameWindowMapped(display, 20s);
    if (window) standin::SendCloseRequest(display, window);
    const Ending ending = WaitForEnd(run, 20s);
    ASSERT_NE(window, 0u) << "no window was mapped: " << ending.Errors;
    EXPECT_TRUE(ending.Ended) << "still running after the close request";
    EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
    EXPECT_EQ(ending.Code, 0) << ending.Errors;
    for (const std::string& line : Lines(ending.Errors)) ADD_FAILURE() << "said: " << line;
    EXPECT_FALSE(AnythingLeftOf(run)) << "something of the game's is still running";
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace e2e
