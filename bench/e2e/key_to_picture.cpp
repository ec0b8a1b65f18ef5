// vexmoor_key_to_picture [--pad PRELOAD] [--presses N] PROGRAM [ARGUMENTS...]: runs the game
// (PROGRAM with its arguments: the Linux game, or the Windows game through Wine) on the display
// named by DISPLAY, clicks into a game, and measures as an outside X client the time from a
// press to the first frame on the screen that shows it: the ship's outline at the centre of the
// window turning. A key press is sent with XTest; with --pad, a D-pad press of SDL's virtual pad
// that PRELOAD (tests/e2e/pad_preload.cpp) puts into the game. Presses go Right and Left by turns,
// each held until the turn shows, then let go until the picture is still again. Prints
// "press_median_ms", "press_worst_ms" and "presses" lines for scripts/perf_report.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/shell/CloseRequest.h"
#include "tests/window/XWindow.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int ShipBox = 24;        // pixels from the centre that the ship's outline stays within
constexpr auto StillFor = 60ms;    // no change for this long: the picture is still (six passes)
constexpr auto EventLimit = 10s;   // the longest wait for a window, a game or a turn
constexpr auto GrabEvery = 200us;  // between two looks at the window
constexpr int DefaultPresses = 20;
constexpr const char* PipeVariable = "VEXMOOR_TEST_PAD";

using Pixels = std::vector<unsigned long>;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The game's window: the top-level window whose name begins with "Vexmoor", on screen.
Window FindGameWindow(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && XFetchName(display, children[i], &name) && name) {
      if (std::strncmp(name, "Vexmoor", 7) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

struct Place {
  int CentreX;  // the window's centre on the root window, pixels
  int CentreY;
};

bool PlaceOf(Display* display, Window window, Place& place) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  Window child = 0;
  return XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                               attributes.height / 2, &place.CentreX, &place.CentreY, &child);
}

// The box around the centre as the screen shows it now.
Pixels Grab(Display* display, const Place& place) {
  const int side = 2 * ShipBox + 1;
  Pixels pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), place.CentreX - ShipBox,
                            place.CentreY - ShipBox, side, side, AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

bool AllBlack(const Pixels& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](unsigned long p) { return p == 0; });
}

// Waits until the box has not changed for StillFor (and, with notBlack, shows something);
// returns it, empty when the time is up.
Pixels WaitUntilStill(Display* display, const Place& place, bool notBlack) {
  const auto end = Clock::now() + EventLimit;
  Pixels last = Grab(display, place);
  auto since = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(GrabEvery);
    Pixels now = Grab(display, place);
    if (now != last || (notBlack && AllBlack(now))) {
      last = std::move(now);
      since = Clock::now();
    } else if (Clock::now() - since >= StillFor) {
      return last;
    }
  }
  return {};
}

// Waits for the box to differ from before; the time it took, or a negative figure.
double WaitForChange(Display* display, const Place& place, const Pixels& before,
                     Clock::time_point sent) {
  while (Clock::now() - sent < EventLimit) {
    if (Grab(display, place) != before) return Milliseconds(Clock::now() - sent);
  }
  return -1;
}

struct Pad {
  int Fd = -1;
  bool Send(const std::string& line) const {
    const std::string whole = line + "\n";
    return Fd >= 0 && write(Fd, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

[[noreturn]] void Fail(const char* what, pid_t game) {
  std::fprintf(stderr, "vexmoor_key_to_picture: %s\n", what);
  if (game > 0) kill(-game, SIGKILL);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string preload;
  int presses = DefaultPresses;
  int first = 1;
  for (; first + 1 < argc && argv[first][0] == '-' && argv[first][1] == '-'; first += 2) {
    if (std::strcmp(argv[first], "--pad") == 0) preload = argv[first + 1];
    if (std::strcmp(argv[first], "--presses") == 0) presses = std::atoi(argv[first + 1]);
  }
  if (first >= argc || presses < 1) {
    std::fprintf(
        stderr,
        "usage: vexmoor_key_to_picture [--pad PRELOAD] [--presses N] PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor))
    Fail("no display with XTest", 0);
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  std::string pipePath;
  if (!preload.empty()) {
    char folder[] = "/tmp/vexmoor-key-XXXXXX";
    if (!mkdtemp(folder)) Fail("no folder for the pad's pipe", 0);
    pipePath = std::string(folder) + "/pad";
    if (mkfifo(pipePath.c_str(), 0600) != 0) Fail("no pipe for the pad", 0);
  }
  const pid_t game = fork();
  if (game == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    if (!preload.empty()) {
      setenv("LD_PRELOAD", preload.c_str(), 1);
      setenv(PipeVariable, pipePath.c_str(), 1);
    }
    execvp(argv[first], argv + first);
    _exit(127);
  }

  Window window = 0;
  for (const auto end = Clock::now() + EventLimit; !window && Clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    window = FindGameWindow(display);
  }
  Place place{};
  if (!window || !PlaceOf(display, window, place)) Fail("no game window", game);
  if (WaitUntilStill(display, place, true).empty()) Fail("no title picture", game);

  // Into a game: a click at the centre, and the ship alone there once the start's frames are by.
  XTestFakeMotionEvent(display, -1, place.CentreX, place.CentreY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  Pad pad;
  if (!preload.empty()) {
    // SDL passes a pad on to the program whose window has the keyboard.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    pad.Fd = open(pipePath.c_str(), O_WRONLY);
    if (!pad.Send("plug")) Fail("the pad's pipe is closed", game);
  }

  const KeyCode keys[] = {XKeysymToKeycode(display, XK_Right), XKeysymToKeycode(display, XK_Left)};
  const char* buttons[] = {"dpright", "dpleft"};
  std::vector<double> times;
  for (int i = 0; i < presses; ++i) {
    const Pixels before = WaitUntilStill(display, place, true);
    if (before.empty()) Fail("the picture never keeps still", game);
    const auto sent = Clock::now();
    if (pad.Fd >= 0) {
      pad.Send(std::string("button ") + buttons[i % 2] + " 1");
    } else {
      XTestFakeKeyEvent(display, keys[i % 2], True, CurrentTime);
      XFlush(display);
    }
    const double time = WaitForChange(display, place, before, sent);
    if (pad.Fd >= 0) {
      pad.Send(std::string("button ") + buttons[i % 2] + " 0");
    } else {
      XTestFakeKeyEvent(display, keys[i % 2], False, CurrentTime);
      XFlush(display);
    }
    if (time < 0) Fail("a press never showed", game);
    times.push_back(time);
    std::fprintf(stderr, "press %d: %.2f ms\n", i + 1, time);
  }

  standin::SendCloseRequest(window);
  int status = 0;
  for (const auto end = Clock::now() + EventLimit; Clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    if (waitpid(game, &status, WNOHANG) == game) break;
  }
  kill(-game, SIGKILL);
  waitpid(game, &status, WNOHANG);
  if (pad.Fd >= 0) close(pad.Fd);
  if (!pipePath.empty()) {
    unlink(pipePath.c_str());
    rmdir(pipePath.substr(0, pipePath.rfind('/')).c_str());
  }
  std::printf("press_median_ms %.1f\n", Median(times));
  std::printf("press_worst_ms %.1f\n", *std::max_element(times.begin(), times.end()));
  std::printf("presses %zu\n", times.size());
  return 0;
}
