// The real game where the display is missing, full, or meddled with. With no display to show
// the window on (DISPLAY unset, a display number no server answers, a server with no connection
// left for the game) it says so in one line on standard error and ends at once with status 1,
// before the sound starts and leaving nothing running: never a game that plays on unseen. With
// a window, a resize far beyond the window's size from outside leaves it at its size and alive.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros would otherwise rename some of its words.
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BusyCores.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/GameWindow.h"
#include "tests/e2e/Views.h"

namespace e2e {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

constexpr double TitleLikeness = 8;  // mean difference per channel, out of 255
// The game ends in a fraction of a second; this only tells an ending from a hang, on a loaded
// machine and under the sanitizers.
constexpr Seconds EndsWithin = 3s;
const std::string NoDisplayLine = "Vexmoor: there is no display to open the window on";
const std::string ClientLimitLine = "Maximum number of clients reached";  // Xlib's own word

// What tells SDL where a display might be; each case sets the ones it wants.
const std::vector<std::string> DisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                                   "XDG_SESSION_TYPE", "SDL_VIDEODRIVER"};

// A display number no server answers on this machine.
std::string DeadDisplay() {
  for (int number = 4000;; ++number) {
    const std::string name = ":" + std::to_string(number);
    if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return name;
    XCloseDisplay(display);
  }
}

struct Timed {
  Ending End;
  double Seconds;  // from the start to the end, wall time
  bool SoundOpened;
  bool Left;  // something of the game's was still running after it ended
};

Timed RunUntilItEnds(const std::string& folder, const Variables& set,
                     const std::vector<std::string>& removed) {
  const auto start = std::chrono::steady_clock::now();
  GameRun run = Start(folder, set, removed);
  Timed timed;
  timed.End = WaitForEnd(run, EndsWithin * 5);
  timed.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timed.SoundOpened = std::filesystem::exists(folder + "/sound.wav");
  timed.Left = AnythingLeftOf(run);
  return timed;
}

void ExpectAQuickRefusal(const Timed& timed, const std::vector<std::string>& otherLines) {
  EXPECT_TRUE(timed.End.Ended) << "still running with no display";
  EXPECT_FALSE(timed.End.Signalled) << "ended by signal " << timed.End.Code;
  EXPECT_EQ(timed.End.Code, 1);
  EXPECT_LT(timed.Seconds, EndsWithin.count());
  EXPECT_FALSE(timed.SoundOpened) << "the theme started";
  EXPECT_FALSE(timed.Left) << "something of the game's is still running";
  int ours = 0;
  for (const std::string& line : Lines(timed.End.Errors)) {
    if (line.rfind(NoDisplayLine, 0) == 0) {
      ++ours;
    } else {
      EXPECT_NE(std::find(otherLines.begin(), otherLines.end(), line), otherLines.end())
          << "said: " << line;
    }
  }
  EXPECT_EQ(ours, 1) << timed.End.Errors;
}

struct NoDisplayCase {
  std::string Name;
  bool DeadDisplayNumber;  // DISPLAY names a number no server answers, instead of being unset
  bool RuntimeFolder;      // XDG_RUNTIME_DIR names an empty folder, as a login session has
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.Name; }

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, OneLineStatusOneAtOnceAndNothingLeft) {
  const NoDisplayCase& c = GetParam();
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  Variables set = {{"ALSOFT_CONF", WaveWriterConfig(folder)}};
  std::vector<std::string> removed = DisplayVariables;
  if (c.DeadDisplayNumber) set.emplace_back("DISPLAY", DeadDisplay());
  if (c.RuntimeFolder) {
    std::filesystem::create_directory(folder + "/runtime");
    set.emplace_back("XDG_RUNTIME_DIR", folder + "/runtime");
  }
  const Timed timed = RunUntilItEnds(folder, set, removed);
  ExpectAQuickRefusal(timed, {});
  const std::vector<std::string> lines = Lines(timed.End.Errors);
  if (!lines.empty()) {
    EXPECT_NE(
        lines[0].find(c.DeadDisplayNumber ? "cannot connect to DISPLAY=:" : "DISPLAY is not set"),
        std::string::npos)
        << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         testing::Values(NoDisplayCase{"Unset", false, false},
                                         NoDisplayCase{"DeadNumber", true, false},
                                         NoDisplayCase{"UnsetInALoginSession", false, true}),
                         [](const testing::TestParamInfo<NoDisplayCase>& param) {
                           return param.param.Name;
                         });

// Asked for by name, the windowless driver is the caller's choice and the game runs on it.
TEST(NoDisplayDriver, NamedByTheCallerItIsUsed) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  GameRun run =
      Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}, {"SDL_VIDEODRIVER", "offscreen"}},
            {"DISPLAY", "WAYLAND_DISPLAY"});
  std::this_thread::sleep_for(1s);
  const Ending ending = WaitForEnd(run, 0s);
  EXPECT_FALSE(ending.Ended) << ending.Errors;
  EXPECT_EQ(ending.Errors.find(NoDisplayLine), std::string::npos) << ending.Errors;
}

// Every connection of the server but one is taken. SDL needs two, so its X11 driver fails: the
// game must say so, not fall back to running unseen.
TEST(FullServer, ALastFreeConnectionIsNoDisplayAndSaysSo) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  std::vector<Display*> taken;
  while (Display* connection = XOpenDisplay(nullptr)) taken.push_back(connection);
  ASSERT_GT(taken.size(), 10u) << "the server takes hardly any clients";
  XCloseDisplay(taken.back());
  taken.pop_back();

  std::vector<std::string> removed = DisplayVariables;
  removed.erase(removed.begin());  // DISPLAY stays: the test's own server
  const Timed timed = RunUntilItEnds(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}}, removed);
  for (Display* connection : taken) XCloseDisplay(connection);
  ExpectAQuickRefusal(timed, {ClientLimitLine});
}

// With no window manager anything may resize the window, to any size and back, at any moment
// of the game's pass. Each pattern is a run of resizes, the pause before the next one drawn at
// random within the case's bound; after it the window must be back at 512 x 512, still drawing
// its title, and the game closes as ever.
struct ResizeCase {
  std::string Name;
  int Width;  // pixels, what each resize asks for
  int Height;
  bool Back;       // each resize is followed at once by another to 512 x 512
  int RandomUpTo;  // pixels: when above 0, each size is drawn at random up to it instead
  int Repeats;
  int MostPauseMs;  // milliseconds: the longest pause after each resize (or each pair)
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.Name; }

void ResizeAndLiveOn(const ResizeCase& c) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  const Screenshot picture = ExpectedTitle(folder);
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
  ASSERT_TRUE(WaitForWindow(run, 10s)) << "no window";
  const auto titleShown = [&](const Screenshot& s) {
    return MeanDifference(s, picture) < TitleLikeness;
  };
  ASSERT_TRUE(titleShown(WaitForPicture(run, 5s, titleShown))) << "no title before the resizes";

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreXError);
  const auto sizeIs512 = [&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, run.GameWindow, &attributes) && attributes.width == 512 &&
           attributes.height == 512;
  };
  std::mt19937 random(13);
  const auto resize = [&](int width, int height) {
    XResizeWindow(display, run.GameWindow, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(display, False);
  };
  for (int i = 0; i < c.Repeats; ++i) {
    if (c.RandomUpTo > 0) {
      resize(1 + static_cast<int>(random() % c.RandomUpTo),
             1 + static_cast<int>(random() % c.RandomUpTo));
    } else {
      resize(c.Width, c.Height);
    }
    if (c.Back) resize(512, 512);
    // From at once to a few frames later, so the resize meets the game at every point of its pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (c.MostPauseMs + 1)));
  }
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!sizeIs512() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(sizeIs512()) << "the window kept another size";
  XCloseDisplay(display);

  const Screenshot shot = WaitForPicture(run, 5s, titleShown);
  KeepScreenshot(shot, "after-resizes");
  EXPECT_TRUE(titleShown(shot)) << "the title is no longer drawn";

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 10s);
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code << ": " << ending.Errors;
  EXPECT_EQ(ending.Code, 0) << ending.Errors;
  EXPECT_TRUE(Lines(ending.Errors).empty()) << ending.Errors;
}

const ResizeCase ResizeCases[] = {
    {"HugeOnly", 32767, 32767, false, 0, 40, 40},
    {"HugeAndBack", 32767, 32767, true, 0, 40, 40},
    {"TallAndBack", 512, 32767, true, 0, 40, 40},
    {"TallOnly", 512, 32767, false, 0, 10, 40},
    {"WideOnly", 32767, 512, false, 0, 10, 40},
    {"PastTheLimitAndBack", 40000, 40000, true, 0, 40, 40},
    {"RandomAndBack", 0, 0, true, 3000, 60, 40},
};

std::string ResizeName(const testing::TestParamInfo<ResizeCase>& p) { return p.param.Name; }

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, TheWindowGoesBackToItsSizeAndTheGameLivesOn) { ResizeAndLiveOn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Patterns, Resize, testing::ValuesIn(ResizeCases), ResizeName);

// The same with every core busy: the GL's rasteriser threads then run late, behind the game's
// thread, while the resizes come and go. Run alone (see CMakeLists.txt), so that the busy cores
// slow no other test.
class ResizeWithEveryCoreBusy : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeWithEveryCoreBusy, TheWindowGoesBackToItsSizeAndTheGameLivesOn) {
  const BusyCores busy;
  ResizeAndLiveOn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(BusyPatterns, ResizeWithEveryCoreBusy, testing::ValuesIn(ResizeCases),
                         ResizeName);

}  // namespace
}  // namespace e2e
