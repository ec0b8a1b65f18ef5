// vexmoor.exe under Wine as a player has it, on an X server of the test's own: a client area of
// 512 x 512, the title picture, a click into a game, the ship turning while an arrow is held and
// firing while Ctrl is held, and a close request that ends the program with status 0; and all of
// it again with no XInput library to load.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"

namespace e2e {
namespace {

constexpr double TitleLikeness = 8;  // mean difference per channel, out of 255
constexpr int Side = 512;            // pixels
constexpr int ShipReach = 24;        // pixels from the centre that the ship's outline stays within
constexpr int BulletsFrom = 32;      // pixels from the centre: past the ship's outline
constexpr int BulletsTo = 200;  // pixels: short of where aliens come in during the first seconds
constexpr int TurnedPixelsAtLeast = 10;
constexpr double WindowManagerlessClose =
    5;  // seconds: Wine waits 2 s for the unmap with no window manager

int Size(const Display* display, unsigned long window, bool width) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(const_cast<Display*>(display), window, &attributes)) return 0;
  return width ? attributes.width : attributes.height;
}

bool IsBright(const Screenshot& shot, int x, int y) {
  const std::uint8_t* p =
      &shot.Rgb[(static_cast<std::size_t>(y) * Side + static_cast<std::size_t>(x)) * 3];
  return p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
}

// The ship's outline: the white pixels near the centre.
std::vector<bool> ShipOutline(const Screenshot& shot) {
  std::vector<bool> outline;
  if (shot.Width != Side || shot.Height != Side) return outline;
  for (int y = Side / 2 - ShipReach; y <= Side / 2 + ShipReach; ++y) {
    for (int x = Side / 2 - ShipReach; x <= Side / 2 + ShipReach; ++x)
      outline.push_back(IsBright(shot, x, y));
  }
  return outline;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

// Pixels in the bullets' orange (full red, four-fifths green, no blue) away from the ship.
int BulletPixels(const Screenshot& shot) {
  if (shot.Width != Side || shot.Height != Side) return -1;
  int count = 0;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const double distance = std::hypot(x - Side / 2, y - Side / 2);
      if (distance < BulletsFrom || distance > BulletsTo) continue;
      const std::uint8_t* p =
          &shot.Rgb[(static_cast<std::size_t>(y) * Side + static_cast<std::size_t>(x)) * 3];
      count += p[0] >= 240 && std::abs(p[1] - 204) <= 12 && p[2] <= 30;
    }
  }
  return count;
}

void PlayTitleClickTurnFireAndClose(
    const std::vector<std::pair<std::string, std::string>>& environment) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  const Screenshot title = ExpectedTitle(folder);
  ASSERT_EQ(title.Width, Side);
  GameRun run = Start(folder, environment);
  ASSERT_TRUE(WaitForWindow(run, 20s)) << "no window";
  EXPECT_EQ(Caption(run), "Vexmoor");

  // With no window manager to draw a frame, Wine's X window is the client area itself, and
  // its child is what GL draws into.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(Size(display, run.GameWindow, true), Side);
  EXPECT_EQ(Size(display, run.GameWindow, false), Side);
  EXPECT_EQ(Size(display, run.Client, true), Side);
  EXPECT_EQ(Size(display, run.Client, false), Side);
  XCloseDisplay(display);

  Screenshot shot = WaitForPicture(
      run, 10s, [&](const Screenshot& s) { return MeanDifference(s, title) < TitleLikeness; });
  KeepScreenshot(shot, "1-title");
  EXPECT_LT(MeanDifference(shot, title), TitleLikeness) << "the title picture is not on screen";

  ClickIntoANewGame(run, 5s);
  shot = WaitForPicture(run, 3s, ShowsShipAtCentre);
  KeepScreenshot(shot, "2-game");
  ASSERT_TRUE(ShowsShipAtCentre(shot)) << "no ship outline alone at the centre after the click";
  const std::vector<bool> start = ShipOutline(shot);

  // Held, the arrow turns the ship; let go, it stops.
  PressKeys(run, "Right");
  std::this_thread::sleep_for(400ms);
  ReleaseKeys(run, "Right");
  std::this_thread::sleep_for(200ms);
  const Screenshot turned = Grab(run);
  KeepScreenshot(turned, "3-turned");
  EXPECT_GE(Differing(start, ShipOutline(turned)), TurnedPixelsAtLeast) << "the ship did not turn";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Differing(ShipOutline(turned), ShipOutline(Grab(run))), 0)
      << "the ship turns on after the release";

  // Held, Ctrl fires: orange bullets fly out from the ship.
  EXPECT_EQ(BulletPixels(turned), 0) << "bullets before any shot";
  PressKeys(run, "Control_L");
  const Screenshot firing =
      WaitForPicture(run, 3s, [](const Screenshot& s) { return BulletPixels(s) > 0; });
  ReleaseKeys(run, "Control_L");
  KeepScreenshot(firing, "4-firing");
  EXPECT_GT(BulletPixels(firing), 0) << "no bullets while Ctrl was held";
  EXPECT_EQ(Caption(run).rfind("Vexmoor -- Score: ", 0), 0u) << Caption(run);

  RequestClose(run);
  const Ending ending = WaitForEnd(run, Seconds(WindowManagerlessClose));
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 0);
  EXPECT_EQ(ending.Errors, "");
}

TEST(Windows, TitleClickTurnFireAndClose) { PlayTitleClickTurnFireAndClose({}); }

// The pads' library is loaded only when the game runs: without it the game plays as ever, and
// says nothing.
TEST(Windows, WithoutXInputTheGamePlaysAsEver) {
  const char* overrides = std::getenv("WINEDLLOVERRIDES");
  const std::string without = "xinput1_4=d;xinput9_1_0=d";
  PlayTitleClickTurnFireAndClose(
      {{"WINEDLLOVERRIDES",
        overrides && *overrides ? std::string(overrides) + ";" + without : without}});
}

}  // namespace
}  // namespace e2e
