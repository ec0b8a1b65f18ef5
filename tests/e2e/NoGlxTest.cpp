// The one fatal case: an X server that offers no OpenGL at all. The game must end at once
// during start-up, before it opens the sound device, with a non-zero status and one line on
// standard error, never hanging with a window that shows nothing. The Windows game shows the
// line in a message box as well, and ends once the player has dismissed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"

#ifdef VEXMOOR_WINDOWS_GAME
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include "tests/e2e/GameWindow.h"
#include "tests/support/shell/CloseRequest.h"
#endif

namespace e2e {
namespace {

#ifdef VEXMOOR_WINDOWS_GAME
// The message box that tells a Windows player the line, found by what sets it apart from the
// game window: Wine makes it a transient of the window it belongs to. 0 while none shows.
unsigned long MessageBoxOf(Display* display, pid_t pid) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    const auto owner = xwindow::CardinalProperty(display, children[i], "_NET_WM_PID");
    XWindowAttributes attributes{};
    Window over = 0;
    if (owner.size() == 1 && static_cast<pid_t>(owner[0]) == pid &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && XGetTransientForHint(display, children[i], &over) &&
        over != 0) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

// A game started from Explorer has no standard error: the line waits in a message box until the
// player dismisses it, and the program ends only then.
void DismissTheMessageBox(const GameRun& run) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreXError);
  const auto end = std::chrono::steady_clock::now() + 30s;
  unsigned long box = 0;
  while (!(box = MessageBoxOf(display, run.Pid)) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  XCloseDisplay(display);
  ASSERT_NE(box, 0u) << "no message box told the player";
  siginfo_t ended{};
  const bool running =
      waitid(P_PID, static_cast<id_t>(run.Pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      ended.si_pid == 0;
  EXPECT_TRUE(running) << "the game ended with its message box still up";
  EXPECT_TRUE(standin::SendCloseRequest(box));
}
#endif

TEST(NoGlx, EndsAtStartWithOneLineAndAFailureStatus) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
#ifdef VEXMOOR_WINDOWS_GAME
  DismissTheMessageBox(run);
#endif
  const Ending ending = WaitForEnd(run, 10s);
  EXPECT_TRUE(ending.Ended) << "still running on a server without GL";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 1);
  const std::vector<std::string> lines = Lines(ending.Errors);
  ASSERT_EQ(lines.size(), 1u) << ending.Errors;
  EXPECT_NE(lines[0].find("OpenGL"), std::string::npos)
      << "the line does not say what is missing: " << lines[0];
  EXPECT_FALSE(std::filesystem::exists(folder + "/sound.wav")) << "the sound device was opened";
}

}  // namespace
}  // namespace e2e
