// A whole session of the real game as a player has it, under an X server of the test's own: the
// title picture, a click into a game, turning and firing until the score rises, an alien reaching
// the ship, a second game from the title screen, and a close request. Screenshots of each stage
// are kept in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"
#include "tests/support/sound_files.h"

namespace e2e {
namespace {

const std::string ScorePrefix = "Vexmoor -- Score: ";
constexpr double TitleLikeness = 8;      // mean difference per channel, out of 255
constexpr float Audible = 0.02f;         // of full scale
constexpr double ThemeStartsWithin = 2;  // seconds from the opening of the sound device
constexpr double ShotEvery = 0.31;       // seconds: 31 steps of 10 ms while Ctrl is held
constexpr double ShotJitter = 0.05;      // seconds either way for the median gap
constexpr double ShotSlack = 0.025;      // seconds either way for the mean gap
constexpr double ShotGap = 0.04;         // seconds of quiet that separate two shots

// The score in the caption, or -1 when the caption shows none.
int ScoreOf(const std::string& caption) {
  if (caption.rfind(ScorePrefix, 0) != 0 || caption.size() == ScorePrefix.size()) return -1;
  const std::string digits = caption.substr(ScorePrefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

TEST(Play, TitleGameScoreEndAgainAndClose) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  const Screenshot title = ExpectedTitle(folder);
  ASSERT_EQ(title.Width, 512);
  const auto isTitle = [&title](const Screenshot& shot) {
    return MeanDifference(shot, title) < TitleLikeness;
  };
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
  ASSERT_TRUE(WaitForWindow(run, 10s));
  EXPECT_EQ(Caption(run), "Vexmoor");

  Screenshot shot = WaitForPicture(run, 5s, isTitle);
  KeepScreenshot(shot, "1-title");
  EXPECT_LT(MeanDifference(shot, title), TitleLikeness) << "the title picture is not on screen";

  ClickIntoANewGame(run, 5s);
  shot = WaitForPicture(run, 2s, ShowsShipAtCentre);
  KeepScreenshot(shot, "2-game");
  EXPECT_TRUE(ShowsShipAtCentre(shot)) << "no ship outline alone at the centre after the click";

  // Aliens start well outside the field and take seconds to come within reach of the bullets.
  PressKeys(run, "Right Control_L");
  const std::string scored =
      WaitForCaption(run, 30s, [](const std::string& c) { return ScoreOf(c) > 0; });
  KeepScreenshot(Grab(run), "3-scored");
  ReleaseKeys(run, "Right Control_L");
  EXPECT_GT(ScoreOf(scored), 0) << scored;

  // A ship that no longer fires is reached by the next alien.
  shot = WaitForPicture(run, 40s, isTitle);
  KeepScreenshot(shot, "4-title-again");
  EXPECT_LT(MeanDifference(shot, title), TitleLikeness)
      << "the game did not return to the title screen";
  const std::string last = Caption(run);
  EXPECT_GE(ScoreOf(last), ScoreOf(scored)) << "the title screen lost the last score: " << last;

  ClickIntoANewGame(run, 5s);
  shot = WaitForPicture(run, 2s, ShowsShipAtCentre);
  KeepScreenshot(shot, "5-new-game");
  EXPECT_TRUE(ShowsShipAtCentre(shot)) << "the new game does not start from a clean field";

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 5s);
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 0);
  EXPECT_EQ(ending.Errors, "");

  // The theme starts on the title screen, as soon as the sounds are loaded.
  const soundtest::Capture heard = soundtest::ReadCapture(folder + "/sound.wav");
  ASSERT_GT(heard.Rate, 0) << "no sound was written";
  const auto runs = soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(heard.Rate));
  ASSERT_FALSE(runs.empty()) << "the whole session was silent";
  EXPECT_LT(static_cast<double>(runs.front().First) / heard.Rate, ThemeStartsWithin);
}

// The seconds of sound the wave writer has written so far.
double Recorded(const std::string& capture) {
  const soundtest::Capture heard = soundtest::ReadCapture(capture);
  return heard.Rate > 0 ? static_cast<double>(heard.Frames()) / heard.Rate : 0.0;
}

// Waits until the recording holds the seconds of sound given, by its own clock.
bool WaitForRecorded(const std::string& capture, double seconds, Seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Recorded(capture) < seconds) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Holding Ctrl in a game is heard: one shot sound every 31 steps, and nothing before the click.
// Without the theme the shots are all there is to hear, and without Up, aliens close by or
// time enough for one to arrive, no other effect sounds.
TEST(Play, CtrlHeldInAGameSoundsTheShotEveryThirtyOneSteps) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(std::remove((folder + "/theme.mp3").c_str()), 0);
  const std::string capture = folder + "/sound.wav";
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
  ASSERT_TRUE(WaitForWindow(run, 10s));
  EXPECT_TRUE(WaitForRecorded(capture, 0.5, 10s)) << "no half second of the silent title screen";
  ClickIntoANewGame(run, 5s);
  EXPECT_TRUE(ShowsShipAtCentre(WaitForPicture(run, 2s, ShowsShipAtCentre))) << "no game drawn";
  PressKeys(run, "Control_L");
  std::this_thread::sleep_for(3s);
  ReleaseKeys(run, "Control_L");
  // Half a second more recorded after the release, by the recording's own clock: the last shot
  // heard to its end.
  EXPECT_TRUE(WaitForRecorded(capture, Recorded(capture) + 0.5, 5s));
  RequestClose(run);
  const Ending ending = WaitForEnd(run, 5s);
  EXPECT_TRUE(ending.Ended && !ending.Signalled && ending.Code == 0) << ending.Errors;

  const soundtest::Capture heard = soundtest::ReadCapture(folder + "/sound.wav");
  ASSERT_GT(heard.Rate, 0) << "no sound was written";
  const auto shots =
      soundtest::AudibleRuns(heard, Audible, static_cast<std::size_t>(ShotGap * heard.Rate));
  ASSERT_GE(shots.size(), 8u) << "fewer shots than 3 s of Ctrl gives";
  EXPECT_LE(shots.size(), 12u);
  EXPECT_GT(static_cast<double>(shots.front().First) / heard.Rate, 0.4) << "sound before the click";

  // The loop runs the steps it owes in one pass after a stall, and the mixer starts a sound at
  // the next of its 1024-frame updates (23 ms), so a single gap can be off by a stall's length
  // on a busy machine; the median gap and the mean over the whole burst are not.
  const soundtest::Gaps gaps = soundtest::MeasureGaps(heard, shots);
  EXPECT_NEAR(gaps.Median, ShotEvery, ShotJitter) << "gaps (s):" << gaps.Listed;
  EXPECT_NEAR(gaps.Mean, ShotEvery, ShotSlack) << "gaps (s):" << gaps.Listed;
}

}  // namespace
}  // namespace e2e
