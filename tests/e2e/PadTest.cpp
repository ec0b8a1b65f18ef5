// The pad in the real game: plugged in once the window is up, it starts a game with A, turns the
// ship with the D-pad and fires with A, and pulled out while A is held the ship stops firing. The
// pad is SDL's virtual joystick, put into the game's process by tests/e2e/pad_preload.cpp.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/support/sound_files.h"

namespace e2e {
namespace {

constexpr float Audible = 0.02f;         // of full scale
constexpr double ShotGap = 0.04;         // seconds of quiet that separate two shots
constexpr double ReleaseLatency = 0.15;  // seconds: a pass, a step and a mixer update, with room
constexpr double QuietAfter = 1.0;       // seconds heard after the pull: three shots' time
constexpr int ShipBox = 24;              // pixels from the centre that the ship stays within
constexpr int Bright = 200;              // a channel at or above this counts as white
constexpr int TurnedPixels = 8;          // pixels of the ship's box that a turn changes, at least

// The pipe that the preloaded pad follows; opened once the game has opened its end.
struct PadPipe {
  explicit PadPipe(std::string path) : Path(std::move(path)) { mkfifo(Path.c_str(), 0600); }
  ~PadPipe() {
    if (Fd >= 0) close(Fd);
    unlink(Path.c_str());
  }
  bool Open(Seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Fd < 0 && std::chrono::steady_clock::now() < end) {
      Fd = open(Path.c_str(), O_WRONLY | O_NONBLOCK);
      if (Fd < 0) std::this_thread::sleep_for(20ms);
    }
    return Fd >= 0;
  }
  bool Send(const std::string& line) {
    const std::string whole = line + "\n";
    return Fd >= 0 && write(Fd, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
  }
  std::string Path;
  int Fd = -1;
};

bool BrightAt(const Screenshot& shot, int x, int y) {
  const std::uint8_t* p =
      &shot.Rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.Width) +
                 static_cast<std::size_t>(x)) *
                3];
  return p[0] >= Bright && p[1] >= Bright && p[2] >= Bright;
}

// The pixels around the centre, where the ship is, that are white in one picture and not in the
// other.
int ShipChange(const Screenshot& a, const Screenshot& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Width == 0) return 0;
  int changed = 0;
  for (int y = a.Height / 2 - ShipBox; y <= a.Height / 2 + ShipBox; ++y) {
    for (int x = a.Width / 2 - ShipBox; x <= a.Width / 2 + ShipBox; ++x)
      changed += BrightAt(a, x, y) != BrightAt(b, x, y);
  }
  return changed;
}

// Reads the wave file until it holds at least frames frames, or the time is up.
soundtest::Capture HeardUpTo(const std::string& path, std::size_t frames, Seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  soundtest::Capture heard = soundtest::ReadCapture(path);
  while (heard.Frames() < frames && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    heard = soundtest::ReadCapture(path);
  }
  return heard;
}

// The shots that start at or after frame first.
std::size_t ShotsFrom(const soundtest::Capture& heard, std::size_t first) {
  std::size_t count = 0;
  for (const soundtest::Run& run :
       soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(ShotGap * heard.Rate))) {
    count += run.First >= first;
  }
  return count;
}

TEST(Pad, PluggedInItStartsTurnsAndFiresAndPulledOutItStopsFiring) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(std::remove((folder + "/theme.mp3").c_str()), 0);  // only the shots are heard
  PadPipe pad(folder + "/pad");
  const std::string wave = folder + "/sound.wav";
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)},
                               {"LD_PRELOAD", VEXMOOR_PAD_PRELOAD},
                               {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                               {"VEXMOOR_TEST_PAD", pad.Path}});
  ASSERT_TRUE(WaitForWindow(run, 10s));
  ASSERT_TRUE(pad.Open(10s));
  // SDL passes a pad on to the program whose window has the keyboard.
  ASSERT_TRUE(
      standin::RunOnDisplay("xdotool windowfocus --sync " + std::to_string(run.GameWindow)));

  ASSERT_TRUE(pad.Send("plug"));
  ASSERT_TRUE(pad.Send("button a 1"));
  const std::string newGame = "Vexmoor -- Score: 0";
  EXPECT_EQ(WaitForCaption(run, 5s, [&](const std::string& c) { return c == newGame; }), newGame);
  ASSERT_TRUE(pad.Send("button a 0"));
  // The shots of the start fly off, and the ship is alone at the centre.
  const Screenshot started = WaitForPicture(run, 5s, ShowsShipAtCentre);
  KeepScreenshot(started, "1-started");
  ASSERT_TRUE(ShowsShipAtCentre(started));

  ASSERT_TRUE(pad.Send("button dpleft 1"));
  const Screenshot turned = WaitForPicture(
      run, 5s, [&](const Screenshot& s) { return ShipChange(started, s) >= TurnedPixels; });
  KeepScreenshot(turned, "2-turned");
  EXPECT_GE(ShipChange(started, turned), TurnedPixels) << "the ship did not turn";
  ASSERT_TRUE(pad.Send("button dpleft 0"));

  const std::size_t pressedAt = soundtest::ReadCapture(wave).Frames();
  ASSERT_TRUE(pad.Send("button a 1"));
  soundtest::Capture heard = soundtest::ReadCapture(wave);
  for (const auto end = std::chrono::steady_clock::now() + 5s;
       ShotsFrom(heard, pressedAt) == 0 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    heard = soundtest::ReadCapture(wave);
  }
  ASSERT_GT(ShotsFrom(heard, pressedAt), 0u) << "A fired no shot";

  const std::size_t pulledAt = soundtest::ReadCapture(wave).Frames();
  ASSERT_TRUE(pad.Send("unplug"));
  const auto rate = static_cast<std::size_t>(heard.Rate);
  const std::size_t quietFrom = pulledAt + static_cast<std::size_t>(ReleaseLatency * heard.Rate);
  heard = HeardUpTo(wave, quietFrom + static_cast<std::size_t>(QuietAfter * heard.Rate), 10s);
  ASSERT_GE(heard.Frames(), quietFrom + rate / 2) << "the sound stopped";
  EXPECT_EQ(ShotsFrom(heard, quietFrom), 0u) << "the ship fired on after the pad was pulled out";

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 5s);
  EXPECT_TRUE(ending.Ended && !ending.Signalled && ending.Code == 0) << ending.Errors;
  EXPECT_EQ(ending.Errors, "");
}

}  // namespace
}  // namespace e2e
