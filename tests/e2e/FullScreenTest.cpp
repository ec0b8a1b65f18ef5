// Full screen as a player asks for it, under a window manager on an X server of the test's own:
// F11 or Alt+Enter puts the window over the whole screen with the field letterboxed in it, drawn
// at the screen's pixels with its lines widened to match, a press on a bar still starts a game,
// and the same keys bring the window back at 512 x 512 where it was. Built for the Linux game
// and, in the Windows build's native tree, for the Windows game under Wine.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"
#include "tests/support/shell/PrivateX.h"

namespace e2e {
namespace {

constexpr int Side = 512;          // pixels: the window's client area
constexpr int ScreenWidth = 1024;  // pixels: the private X server's screen
constexpr int ScreenHeight = 768;
constexpr int FieldSide = 768;                            // the largest square on that screen
constexpr int FieldLeft = (ScreenWidth - FieldSide) / 2;  // the width of each bar
constexpr double TitleLikeness = 8;                       // mean difference per channel, out of 255
constexpr int ShipBox = 49;  // pixels of the 512 view around the centre that hold the ship
// The ship's white area grows with the square of the scale when its lines widen with the field,
// only with the scale when they keep their width: 2.25 against 1.5 at this screen's 1.5 (a
// wide line's width is rounded to whole pixels, 4.5 to 4 or 5).
constexpr double WidenedAtLeast = 1.85;
constexpr double WidenedAtMost = 2.8;

struct Geometry {
  int X = 0;  // the client area's top-left corner on the screen, pixels
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.Width << "x" << g.Height << "+" << g.X << "+" << g.Y;
}

Display* Server() {
  static Display* connection = XOpenDisplay(nullptr);
  return connection;
}

Geometry GeometryOf(unsigned long window) {
  Geometry geometry;
  XWindowAttributes attributes{};
  Window child = 0;
  if (!XGetWindowAttributes(Server(), window, &attributes) ||
      !XTranslateCoordinates(Server(), window, DefaultRootWindow(Server()), 0, 0, &geometry.X,
                             &geometry.Y, &child)) {
    return {};
  }
  geometry.Width = attributes.width;
  geometry.Height = attributes.height;
  return geometry;
}

template <typename Test>
Geometry WaitForGeometry(unsigned long window, Seconds limit, Test test) {
  const auto end = std::chrono::steady_clock::now() + limit;
  Geometry geometry = GeometryOf(window);
  while (!test(geometry) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
    geometry = GeometryOf(window);
  }
  return geometry;
}

// The key or keys held together, then let go in the other order.
void Strike(const GameRun& run, const std::string& keys, const std::string& releases) {
  PressKeys(run, keys);
  ReleaseKeys(run, releases);
}

Screenshot Field(const Screenshot& shot) {
  return Cropped(shot, FieldLeft, 0, FieldSide, FieldSide);
}

bool BarsAreBlack(const Screenshot& shot) {
  return IsBlack(Cropped(shot, 0, 0, FieldLeft, ScreenHeight)) &&
         IsBlack(Cropped(shot, FieldLeft + FieldSide, 0, ScreenWidth - FieldLeft - FieldSide,
                         ScreenHeight));
}

int ShipArea(const Screenshot& view, int side) {
  const int box = ShipBox * side / Side;
  return BrightPixels(Cropped(view, (side - box) / 2, (side - box) / 2, box, box));
}

struct Switching {
  const char* Name;
  const char* InKeys;  // held together, to go into full screen
  const char* InReleases;
  const char* OutKeys;  // and to come back
  const char* OutReleases;
};

void PrintTo(const Switching& switching, std::ostream* out) { *out << switching.Name; }

class FullScreen : public testing::TestWithParam<Switching> {};

TEST_P(FullScreen, CoversTheScreenLetterboxedAndComesBack) {
  const Switching& keys = GetParam();
  ASSERT_TRUE(standin::StartWindowManager());
  const GameFolder game;
  ASSERT_FALSE(game.Path.empty());
  const Screenshot title = ExpectedTitle(game.Path);
  const Screenshot bigTitle = ExpectedTitle(game.Path, FieldSide);
  GameRun run = Start(game.Path, {});
  ASSERT_TRUE(WaitForWindow(run, 20s));
  Screenshot shot = WaitForPicture(
      run, 10s, [&](const Screenshot& s) { return MeanDifference(s, title) < TitleLikeness; });
  ASSERT_LT(MeanDifference(shot, title), TitleLikeness) << "no title picture in the window";
  const Geometry windowed = GeometryOf(run.Client);
  ASSERT_EQ(windowed.Width, Side);
  ASSERT_EQ(windowed.Height, Side);

  const Geometry screen{0, 0, ScreenWidth, ScreenHeight};
  Strike(run, keys.InKeys, keys.InReleases);
  EXPECT_EQ(WaitForGeometry(run.Client, 10s, [&](const Geometry& g) { return g == screen; }),
            screen);
  shot = WaitForPicture(run, 10s, [&](const Screenshot& s) {
    return s.Width == ScreenWidth && BarsAreBlack(s) &&
           MeanDifference(Field(s), bigTitle) < TitleLikeness;
  });
  KeepScreenshot(shot, std::string(keys.Name) + "-1-title");
  ASSERT_EQ(shot.Width, ScreenWidth);
  EXPECT_TRUE(BarsAreBlack(shot)) << "the bars beside the field are not black";
  EXPECT_LT(MeanDifference(Field(shot), bigTitle), TitleLikeness)
      << "the field is not the title scaled up";

  // A press on a bar, outside the field, starts a game as a press anywhere does.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool mousemove 10 10 click 1"));
  const std::string newGame = "Vexmoor -- Score: 0";
  EXPECT_EQ(WaitForCaption(run, 10s, [&](const std::string& c) { return c == newGame; }), newGame);
  shot = WaitForPicture(run, 10s, [](const Screenshot& s) {
    return s.Width == ScreenWidth && BarsAreBlack(s) && ShowsShipAtCentre(Shrunk(Field(s), Side));
  });
  KeepScreenshot(shot, std::string(keys.Name) + "-2-game");
  EXPECT_TRUE(BarsAreBlack(shot));
  EXPECT_TRUE(ShowsShipAtCentre(Shrunk(Field(shot), Side)))
      << "no ship alone at the field's centre";
  const int bigShip = ShipArea(Field(shot), FieldSide);

  Strike(run, keys.OutKeys, keys.OutReleases);
  EXPECT_EQ(WaitForGeometry(run.Client, 10s, [&](const Geometry& g) { return g == windowed; }),
            windowed);
  shot = WaitForPicture(run, 10s, ShowsShipAtCentre);
  KeepScreenshot(shot, std::string(keys.Name) + "-3-back");
  EXPECT_TRUE(ShowsShipAtCentre(shot)) << "the window back at 512 x 512 does not show the game";
  const int ship = ShipArea(shot, Side);
  ASSERT_GT(ship, 0);
  const double widened = static_cast<double>(bigShip) / ship;
  EXPECT_GE(widened, WidenedAtLeast) << "the ship's lines keep their width in full screen";
  EXPECT_LE(widened, WidenedAtMost);

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 20s);
  EXPECT_TRUE(ending.Ended);
  EXPECT_EQ(ending.Code, 0) << ending.Errors;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FullScreen,
    testing::Values(Switching{"F11", "F11", "F11", "F11", "F11"},
                    Switching{"AltEnter", "Alt_L Return", "Return Alt_L", "Alt_L Return",
                              "Return Alt_L"},
                    Switching{"F11ThenAltEnter", "F11", "F11", "Alt_L Return", "Return Alt_L"}),
    [](const testing::TestParamInfo<Switching>& each) { return std::string(each.param.Name); });

}  // namespace
}  // namespace e2e
