// The real vexmoor.exe heard under Wine, on a private X server and the null sink: the theme from
// the title screen on, the shot every 31 steps while Ctrl is held, and nothing before the click
// when there is no theme. VEXMOOR_WINDOWS_BIN names the Windows build's bin folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/shell/CloseRequest.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/support/sound_files.h"
#include "tests/wine_sound/SinkRecorder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr float Audible = 0.02f;         // of full scale
constexpr double ThemeStartsWithin = 2;  // seconds from the window's showing
constexpr double ShotEvery = 0.31;       // seconds: 31 steps of 10 ms while Ctrl is held
constexpr double ShotJitter = 0.05;      // seconds either way for the median gap
constexpr double ShotSlack = 0.025;      // seconds either way for the mean gap
// Seconds of quiet that separate two shots: the shot sounds for 0.085 s of the 0.31 s, and a block
// that Wine drops now and then on a busy machine must not split one in two.
constexpr double ShotGap = 0.15;

// Wine's desktop process outlives the programs it served and keeps the display it started on:
// the prefix's server starts again here, after the private X server, so that it finds this one.
class WineOnThisDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(std::system("wineserver -k; nice -n -10 wineserver -p </dev/null >/dev/null 2>&1"),
              0);
  }
};
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new WineOnThisDisplay);

// The shell's output of a command on the private display, without its last newline.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A copy of the Windows game and its data in a folder of the test's own: the build's, or the
// zip's folder unpacked into a folder of the name given.
struct GameCopy {
  GameCopy() {
    Root = Path = soundtest::MakeTempFolder();
    for (const auto& file : fs::directory_iterator(std::getenv("VEXMOOR_WINDOWS_BIN"))) {
      fs::copy(file.path(), Path / file.path().filename());
    }
  }
  GameCopy(const std::string& zip, const std::string& folder) {
    Root = soundtest::MakeTempFolder();
    fs::create_directories(Root / folder);
    if (std::system(("unzip -q '" + zip + "' -d '" + (Root / folder).string() + "'").c_str()) != 0)
      return;
    for (const auto& entry : fs::directory_iterator(Root / folder)) Path = entry.path();
  }
  ~GameCopy() { fs::remove_all(Root); }
  fs::path Root;
  fs::path Path;
};

struct Game {
  pid_t Process = -1;
  unsigned long Window = 0;
  std::string Log;
};

Game Start(const GameCopy& copy) {
  Game game;
  game.Log = (copy.Path / "game.log").string();
  game.Process = winesound::SpawnUnderWine({(copy.Path / "vexmoor.exe").string()}, game.Log);
  // Wine's first window in a new prefix can take many seconds.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (game.Window == 0 && std::chrono::steady_clock::now() < deadline) {
    const std::string found = Output("xdotool search --onlyvisible --name '^Vexmoor' 2>/dev/null");
    if (!found.empty()) game.Window = std::stoul(found.substr(0, found.find('\n')));
    std::this_thread::sleep_for(50ms);
  }
  return game;
}

bool Xdotool(const Game& game, const std::string& arguments) {
  return standin::RunOnDisplay("xdotool mousemove --window " + std::to_string(game.Window) +
                               " 256 256") &&
         standin::RunOnDisplay("xdotool " + arguments);
}

// Asks the window to close and waits for the program's status.
int Close(const Game& game) {
  EXPECT_TRUE(standin::SendCloseRequest(game.Window));
  return winesound::Wait(game.Process);
}

double SecondsAt(const soundtest::Capture& heard, std::size_t frame) {
  return static_cast<double>(frame) / heard.Rate;
}

TEST(WineGame, TheThemeIsHeardOnTheTitleScreen) {
  const GameCopy copy;
  winesound::SinkRecording recording((copy.Path / "heard.wav").string());
  const Game game = Start(copy);
  ASSERT_NE(game.Window, 0u) << winesound::Slurp(game.Log);
  const double shown = recording.Seconds();
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(Close(game), 0) << winesound::Slurp(game.Log);
  recording.Stop();

  const soundtest::Capture heard = soundtest::ReadCapture((copy.Path / "heard.wav").string());
  const auto runs = soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(heard.Rate));
  ASSERT_FALSE(runs.empty()) << "the title screen was silent";
  EXPECT_LT(SecondsAt(heard, runs.front().First) - shown, ThemeStartsWithin);
  EXPECT_GT(SecondsAt(heard, runs.front().Count), 1.5) << "the theme did not play on";
}

// One game without the theme, with Ctrl held for 3 s: what is wrong with what was heard, or
// nothing. The shots are all there is to hear: no Up, no alien close by, and no time for one to
// arrive.
std::string HearTheShots() {
  const GameCopy copy;
  fs::remove(copy.Path / "theme.mp3");
  winesound::SinkRecording recording((copy.Path / "heard.wav").string());
  const Game game = Start(copy);
  if (game.Window == 0) return "no window: " + winesound::Slurp(game.Log);
  std::this_thread::sleep_for(500ms);  // the silent title screen
  const double clicked = recording.Seconds();
  EXPECT_TRUE(Xdotool(game, "click 1"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  const std::string newGame = "Vexmoor -- Score: 0";
  std::string caption;
  while (caption != newGame && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    caption = Output("xdotool getwindowname " + std::to_string(game.Window));
  }
  EXPECT_EQ(caption, newGame);
  std::this_thread::sleep_for(300ms);  // past the first frames of the game
  const double pressed = recording.Seconds();
  EXPECT_TRUE(Xdotool(game, "keydown Control_L"));
  std::this_thread::sleep_for(3s);
  EXPECT_TRUE(Xdotool(game, "keyup Control_L"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Close(game), 0) << winesound::Slurp(game.Log);
  recording.Stop();

  const soundtest::Capture heard = soundtest::ReadCapture((copy.Path / "heard.wav").string());
  const auto shots =
      soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(ShotGap * heard.Rate));
  if (shots.size() < 8 || shots.size() > 12) {
    return std::to_string(shots.size()) + " shots in 3 s of Ctrl";
  }
  if (SecondsAt(heard, shots.front().First) <= clicked) return "sound before the click";
  std::printf("key to first shot heard: %.0f ms\n",
              (SecondsAt(heard, shots.front().First) - pressed) * 1000.0);

  const soundtest::Gaps gaps = soundtest::MeasureGaps(heard, shots);
  if (std::fabs(gaps.Median - ShotEvery) > ShotJitter ||
      std::fabs(gaps.Mean - ShotEvery) > ShotSlack) {
    return "median gap " + std::to_string(gaps.Median) + " s, mean " + std::to_string(gaps.Mean) +
           " s; gaps (s):" + gaps.Listed;
  }
  return "";
}

// Wine on a busy machine now and then drops a block of its output, which can split one shot in
// two; a game that fires at the wrong pace does so every time. Up to three games are played.
TEST(WineGame, CtrlHeldInAGameSoundsTheShotEveryThirtyOneSteps) {
  std::string heard;
  for (int game = 0; game < 3; ++game) {
    const std::string wrong = HearTheShots();
    if (wrong.empty()) return;
    heard += "game " + std::to_string(game + 1) + ": " + wrong + "\n";
  }
  ADD_FAILURE() << heard;
}

// The zip as a player unpacks it, into a folder named in a script outside the system's code page:
// the title picture on screen, which needs the game's own folder and both pictures read from it,
// and the theme playing from it. VEXMOOR_WINDOWS_ZIP names the zip (windows_zip_test.sh).
// A Windows without XAudio2_8.dll (Windows 7, or a stripped-down one) runs the game silent, as
// one with no sound device does: it starts, shows its window and ends as ever.
TEST(WineGame, WithoutXAudio2TheGameStartsSilentAndEndsAsEver) {
  const GameCopy copy;
  const char* was = std::getenv("WINEDLLOVERRIDES");
  const std::string overrides = was == nullptr ? std::string() : std::string(was);
  setenv("WINEDLLOVERRIDES", (overrides + (overrides.empty() ? "" : ";") + "xaudio2_8=d").c_str(),
         1);
  const Game game = Start(copy);
  setenv("WINEDLLOVERRIDES", overrides.c_str(), 1);
  ASSERT_NE(game.Window, 0u) << winesound::Slurp(game.Log);
  EXPECT_EQ(Close(game), 0) << winesound::Slurp(game.Log);
}

TEST(WineGame, FromTheZipInAFolderNamedInAnyScriptShowsTheTitleAndPlaysTheTheme) {
  const char* zip = std::getenv("VEXMOOR_WINDOWS_ZIP");
  ASSERT_NE(zip, nullptr) << "VEXMOOR_WINDOWS_ZIP names no zip";
  constexpr double PictureWithin = 15;  // seconds from the window's showing, on a loaded machine
  for (const std::string folder : {"Игры/Космос", "游戏/太空 飞船"}) {
    const GameCopy copy(zip, folder);
    ASSERT_TRUE(fs::exists(copy.Path / "vexmoor.exe")) << folder << ": the zip did not unpack";
    winesound::SinkRecording recording((copy.Root / "heard.wav").string());
    const Game game = Start(copy);
    ASSERT_NE(game.Window, 0u) << folder << ": " << winesound::Slurp(game.Log);
    const double shown = recording.Seconds();

    // Wine's X window is the frame; GL draws into its child.
    const std::string shot = (copy.Root / "shot.png").string();
    const std::string check = "child=$(xwininfo -children -id " + std::to_string(game.Window) +
                              " | awk '/^     0x/ {print $1; exit}'); " VEXMOOR_SNAP
                              " \"${child:-" +
                              std::to_string(game.Window) + "}\" '" + shot +
                              "' 2>/dev/null && " VEXMOOR_TITLE_CHECK " '" + shot + "' '" +
                              copy.Path.string() + "' >/dev/null";
    bool title = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(PictureWithin);
    while (!(title = standin::RunOnDisplay(check)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(title) << folder << ": the title picture is not on screen";
    const double waited = recording.Seconds() - shown;
    if (waited < 3) std::this_thread::sleep_for(std::chrono::duration<double>(3 - waited));
    EXPECT_EQ(Close(game), 0) << winesound::Slurp(game.Log);
    recording.Stop();

    const soundtest::Capture heard = soundtest::ReadCapture((copy.Root / "heard.wav").string());
    const auto runs = soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(heard.Rate));
    ASSERT_FALSE(runs.empty()) << folder << ": the title screen was silent";
    EXPECT_LT(SecondsAt(heard, runs.front().First) - shown, ThemeStartsWithin) << folder;
    EXPECT_GT(SecondsAt(heard, runs.front().Count), 1.5) << folder << ": the theme did not play on";
  }
}

}  // namespace
