// vexmoor.exe on a screen scaled to 150% (144 dots per inch, the LogPixels value of a Wine
// prefix of the test's own): the window is 512 logical pixels, 768 physical ones, and draws the
// title and the game at those pixels rather than at 512 blown up. The test's screen is 1600 x
// 1200, room for that window and its frame.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"
#include "tests/support/shell/PrivateX.h"

namespace e2e {
namespace {

constexpr int Dpi = 144;
constexpr int Side = 512;            // logical pixels
constexpr int PhysicalSide = 768;    // at 144 dots per inch
constexpr double TitleLikeness = 8;  // mean difference per channel, out of 255

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A prefix of the test's own at the scale; the games' prefix is its name with "-games".
struct ScaledPrefix {
  ScaledPrefix() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vexmoor-wine-dpi-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    Base = pattern;
    setenv("WINEPREFIX", Base.c_str(), 1);
    const std::string games = "WINEPREFIX=" + Quoted(Base + "-games") + " ";
    const std::string value =
        " /v LogPixels /t REG_DWORD /d " + std::to_string(Dpi) + " /f >/dev/null 2>&1";
    Ready = standin::RunOnDisplay(games + VEXMOOR_WINE_RUN) &&
            standin::RunOnDisplay(games + "wine reg add 'HKCU\\Control Panel\\Desktop'" + value) &&
            standin::RunOnDisplay(games + "wine reg add 'HKCC\\Software\\Fonts'" + value);
  }
  ~ScaledPrefix() {
    std::error_code ignored;
    if (Base.empty()) return;
    standin::RunOnDisplay("WINEPREFIX=" + Quoted(Base + "-games") +
                          " wineserver -k 2>/dev/null; WINEPREFIX=" + Quoted(Base + "-games") +
                          " wineserver -w 2>/dev/null");
    std::filesystem::remove_all(Base, ignored);
    std::filesystem::remove_all(Base + "-games", ignored);
  }
  std::string Base;
  bool Ready = false;
};

int Size(unsigned long window, bool width) {
  static Display* server = XOpenDisplay(nullptr);
  XWindowAttributes attributes{};
  if (!server || !XGetWindowAttributes(server, window, &attributes)) return 0;
  return width ? attributes.width : attributes.height;
}

TEST(ScaledScreen, TheWindowIs512LogicalPixelsDrawnAtItsPhysicalOnes) {
  const ScaledPrefix prefix;
  ASSERT_TRUE(prefix.Ready) << "no Wine prefix at " << Dpi << " dots per inch";
  const GameFolder game;
  ASSERT_FALSE(game.Path.empty());
  const Screenshot title = ExpectedTitle(game.Path, PhysicalSide);
  GameRun run = Start(game.Path, {});
  ASSERT_TRUE(WaitForWindow(run, 30s));
  EXPECT_EQ(Size(run.Client, true), PhysicalSide);
  EXPECT_EQ(Size(run.Client, false), PhysicalSide);

  Screenshot shot = WaitForPicture(
      run, 10s, [&](const Screenshot& s) { return MeanDifference(s, title) < TitleLikeness; });
  KeepScreenshot(shot, "1-title");
  EXPECT_LT(MeanDifference(shot, title), TitleLikeness)
      << "the title is not drawn at the window's physical pixels";

  ClickIntoANewGame(run, 10s);
  shot = WaitForPicture(run, 10s, [](const Screenshot& s) {
    return s.Width == PhysicalSide && ShowsShipAtCentre(Shrunk(s, Side));
  });
  KeepScreenshot(shot, "2-game");
  EXPECT_TRUE(ShowsShipAtCentre(Shrunk(shot, Side)))
      << "no ship at the centre of the 768-pixel view";

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 20s);
  EXPECT_TRUE(ending.Ended);
  EXPECT_EQ(ending.Code, 0) << ending.Errors;
}

}  // namespace
}  // namespace e2e
