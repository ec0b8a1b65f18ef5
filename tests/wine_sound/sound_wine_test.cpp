// The Windows sound library heard: each test writes its sound files, records the PulseAudio null
// sink that Wine plays into while the Windows player runs one case, and measures what a player
// would hear. Runs inside tests/wine_sound/sound_env.sh, which gives it the daemon and the Wine
// prefix; VEXMOOR_SOUND_PLAYER names the player.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound_contract/contract.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_steps.h"
#include "tests/wine_sound/SinkRecorder.h"

namespace {

using soundtest::Capture;
using soundtest::Run;

constexpr float Loud = 0.01f;     // a sample above this is heard
constexpr std::size_t Gap = 441;  // frames: a silence this short does not split a run

std::string Folder;

std::string ContractFolder() { return Folder + "/contract"; }

class Files : public ::testing::Environment {
 public:
  void SetUp() override {
    Folder = soundtest::MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    for (const char* name :
         {"VEXMOOR_SOUND_PLAYER", "VEXMOOR_SOUND_PLAYER_LINUX", "VEXMOOR_WINDOWS_BIN"}) {
      ASSERT_NE(std::getenv(name), nullptr) << name;
    }
    // A folder of their own: the other cases write files of the same names.
    ASSERT_TRUE(std::filesystem::create_directory(ContractFolder()));
    ASSERT_TRUE(contract::WriteFixtures(ContractFolder()));
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
};
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new Files);

using winesound::Slurp;

// Runs one case of the player under Wine while the sink is recorded; the player's own checks
// must all hold.
Capture Hear(const std::string& name, const std::string& files = Folder) {
  const std::string capture = Folder + "/" + name + ".capture.wav";
  winesound::SinkRecording recording(capture);
  const std::string log = Folder + "/" + name + ".log";
  const int status = winesound::Wait(
      winesound::SpawnUnderWine({std::getenv("VEXMOOR_SOUND_PLAYER"), name, "Z:" + files}, log));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  recording.Stop();
  EXPECT_EQ(status, 0) << Slurp(log);
  return soundtest::ReadCapture(capture);
}

std::string Tone(const std::string& name, float frequency, float seconds, int channels = 1) {
  const std::string path = Folder + "/" + name;
  EXPECT_TRUE(soundtest::WriteTone(path, frequency, seconds, 44100, channels));
  return path;
}

double Seconds(const Capture& capture, const Run& run) {
  return static_cast<double>(run.Count) / capture.Rate;
}

// What is wrong with a capture, as text; empty when everything held.
struct Verdict {
  std::string Problems;
  bool Check(bool held, const std::string& what) {
    if (!held) Problems += what + "; ";
    return held;
  }
  void Near(double value, double expected, double tolerance, const std::string& what) {
    Check(std::fabs(value - expected) <= tolerance,
          what + " is " + std::to_string(value) + ", not " + std::to_string(expected));
  }
};

// Wine on a busy machine now and then drops a block of its output, and no single hearing can
// tell that from a fault; a fault is heard every time. A case is heard up to four times, and
// fails when every hearing finds something wrong.
template <typename Judge>
void Judged(const std::string& name, Judge judge, const std::string& files = Folder) {
  std::string problems;
  for (int hearing = 0; hearing < 4; ++hearing) {
    Verdict verdict;
    judge(Hear(name, files), verdict);
    problems += "hearing " + std::to_string(hearing + 1) + ": " + verdict.Problems + "\n";
    if (verdict.Problems.empty()) return;
  }
  ADD_FAILURE() << problems;
}

TEST(WineSound, HalfPitchPlaysAnOctaveLowerForTwiceAsLong) {
  Tone("beep.wav", 1000.0f, 0.2f);
  Judged("pitch", [](const Capture& heard, Verdict& v) {
    const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
    if (!v.Check(runs.size() == 2, "two beeps")) return;
    v.Near(soundtest::MeasureFrequency(heard, runs[0]), 1000.0, 10.0, "the first beep's Hz");
    v.Near(soundtest::MeasureFrequency(heard, runs[1]), 500.0, 5.0, "the second beep's Hz");
    v.Near(Seconds(heard, runs[0]), 0.2, 0.006, "the first beep's length");
    v.Near(Seconds(heard, runs[1]) / Seconds(heard, runs[0]), 2.0, 0.03, "the length ratio");
  });
}

TEST(WineSound, VolumeScalesTheToneAndTheCentrePanFeedsBothSidesAlike) {
  Tone("beep.wav", 1000.0f, 0.2f);
  Judged("volume", [](const Capture& heard, Verdict& v) {
    const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
    if (!v.Check(runs.size() == 2, "two beeps")) return;
    for (int side = 0; side < 2; ++side) {
      const double full = soundtest::MeasureRms(heard, runs[0], side);
      v.Check(full > 0.1, "the first beep is loud");
      v.Near(soundtest::MeasureRms(heard, runs[1], side) / full, 0.4, 0.004,
             "side " + std::to_string(side) + "'s volume");
    }
    v.Near(soundtest::MeasureRms(heard, runs[0], 1) / soundtest::MeasureRms(heard, runs[0], 0), 1.0,
           0.01, "right over left");
  });
}

// Where a 1 kHz tone of whole cycles is broken: a silence inside it or a period of the wrong
// length, as frames, one per stretch of 0.1 s however many breaks that stretch holds.
std::vector<std::size_t> Breaks(const Capture& heard, const Run& span) {
  constexpr std::size_t Stretch = 4410;  // frames
  std::vector<std::size_t> breaks;
  const auto note = [&breaks](std::size_t frame) {
    if (breaks.empty() || frame > breaks.back() + Stretch) breaks.push_back(frame);
  };
  double previousCrossing = -1.0;
  std::size_t quiet = 0;
  for (std::size_t i = span.First + 1; i < span.First + span.Count; ++i) {
    const float a = heard.Samples[2 * (i - 1)];
    const float b = heard.Samples[2 * i];
    quiet = std::fabs(b) > Loud ? 0 : quiet + 1;
    if (quiet == 4) note(i);
    if (a < 0.0f && b >= 0.0f) {
      const double at = static_cast<double>(i - 1) + a / static_cast<double>(a - b);
      if (previousCrossing >= 0.0 && std::fabs(at - previousCrossing - 44.1) > 0.3) note(i);
      previousCrossing = at;
    }
  }
  return breaks;
}

// A looping stream heard across three or more of its ends. A join that is not seamless breaks
// the tone at every end, the first one too; one break elsewhere is a block that Wine dropped.
void JudgeLoop(const Capture& heard, Verdict& v, double loopSeconds) {
  const auto runs = soundtest::AudibleRuns(heard, Loud, 4410);
  if (!v.Check(runs.size() == 1, "one stretch of sound")) return;
  v.Check(Seconds(heard, runs[0]) > 1.0, "the loop plays on");
  const auto breaks = Breaks(heard, runs[0]);
  v.Check(breaks.size() <= 1, std::to_string(breaks.size()) + " breaks");
  for (std::size_t frame : breaks) {
    v.Check(std::fabs(static_cast<double>(frame - runs[0].First) - loopSeconds * heard.Rate) > 441,
            "a break where the stream first loops");
  }
}

TEST(WineSound, ALoopingWavStreamPlaysOnAcrossItsEndWithoutAGap) {
  Tone("theme.wav", 1000.0f, 0.25f);  // 250 whole cycles
  Judged("loop-wav", [](const Capture& heard, Verdict& v) { JudgeLoop(heard, v, 0.25); });
}

TEST(WineSound, ALoopingMp3StreamPlaysOnAcrossItsEndWithoutAGap) {
  Tone("theme.mp3", 1000.0f, 0.3f, 2);
  Judged("loop-mp3", [](const Capture& heard, Verdict& v) {
    JudgeLoop(heard, v, 0.3);
    const auto runs = soundtest::AudibleRuns(heard, Loud, 4410);
    if (runs.size() != 1) return;
    // A stereo file goes to the speakers as it is: each side at the file's own level.
    v.Near(soundtest::MeasureRms(heard, runs[0], 0), 0.5 / std::sqrt(2.0), 0.02, "the left");
    v.Near(soundtest::MeasureRms(heard, runs[0], 1), 0.5 / std::sqrt(2.0), 0.02, "the right");
  });
}

TEST(WineSound, SeventeenEffectsMakeTheOldestYieldWhileTheMusicStays) {
  Tone("music.wav", 300.0f, 0.5f);
  Tone("long.wav", 2000.0f, 1.0f);
  // The music is heard from its start to the close, with no break.
  Judged("seventeen", [](const Capture& heard, Verdict& v) {
    const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
    if (!v.Check(runs.size() == 1, "one stretch of music")) return;
    v.Check(Seconds(heard, runs[0]) > 1.6, "the music plays on");
  });
}

TEST(WineSound, HandlesAndFilesAreCheckedAsOnLinux) {
  Tone("beep.wav", 1000.0f, 0.2f);
  Tone("music.wav", 300.0f, 0.5f);
  const std::string beep = Slurp(Folder + "/beep.wav");
  std::ofstream(Folder + "/cut.wav", std::ios::binary) << beep.substr(0, beep.size() / 2);
  // A minute and a second at 48 kHz: one second past what a sample may hold.
  ASSERT_TRUE(soundtest::WriteTone(Folder + "/long-minute.wav", 440.0f, 61.0f, 48000, 1));
  Hear("handles");
}

// The figures of the closing note, for the Windows library under Wine and the Linux one on the
// same sink: the time from PlayEffect to its first sample heard (the mean of eight, and an upper
// bound: the recorder's own delay is in it), the CPU of the whole process while the theme
// plays, and the loading of the game's six sounds. The bounds are what a player would notice.
struct Figures {
  double LatencyMs = 0.0;
  double CpuPercent = 0.0;
  double LoadMs = 0.0;
};

Figures Measure(const std::string& label, const std::vector<std::string>& player) {
  Figures figures;
  const std::string capture = Folder + "/figures-" + label + ".wav";
  const std::string log = Folder + "/figures-" + label + ".log";
  winesound::SinkRecording recording(capture);
  std::vector<std::string> line = player;
  line.insert(line.end(), {"figures", Folder + "/game"});
  const int status = winesound::Wait(winesound::SpawnPlayer(line, log));
  recording.Stop();
  EXPECT_EQ(status, 0) << Slurp(log);
  std::vector<double> calls;
  std::istringstream out(Slurp(log));
  for (std::string word; out >> word;) {
    if (word == "call") {
      calls.emplace_back();
      out >> calls.back();
    } else if (word == "load_ms") {
      out >> figures.LoadMs;
    } else if (word == "theme_cpu_percent") {
      out >> figures.CpuPercent;
    }
  }
  EXPECT_EQ(calls.size(), 8u) << Slurp(log);
  const Capture heard = soundtest::ReadCapture(capture);
  const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
  double total = 0.0;
  int found = 0;
  for (const double call : calls) {
    for (const Run& run : runs) {
      const double at = recording.StartedAt() + 1000.0 * Seconds(heard, Run{0, run.First});
      if (at > call - 50.0) {
        total += at - call;
        ++found;
        break;
      }
    }
  }
  EXPECT_EQ(found, 8) << "a shot was not heard";
  figures.LatencyMs = found > 0 ? total / found : 0.0;
  std::printf(
      "%s: PlayEffect to first sample %.0f ms, theme CPU %.2f %%, six sounds loaded in "
      "%.1f ms\n",
      label.c_str(), figures.LatencyMs, figures.CpuPercent, figures.LoadMs);
  return figures;
}

TEST(WineSound, EffectsSoundPromptlyAndTheThemeCostsLittle) {
  std::filesystem::create_directory(Folder + "/game");
  for (const char* name :
       {"theme.mp3", "shoot.wav", "kill.wav", "spawn.wav", "thrust.wav", "bounce.wav"}) {
    std::filesystem::copy(std::string(std::getenv("VEXMOOR_WINDOWS_BIN")) + "/" + name,
                          Folder + "/game/" + name);
  }
  for (const auto& [label, player] : {std::pair<std::string, std::vector<std::string>>{
                                          "windows", {"wine", std::getenv("VEXMOOR_SOUND_PLAYER")}},
                                      {"linux", {std::getenv("VEXMOOR_SOUND_PLAYER_LINUX")}}}) {
    const Figures figures = Measure(label, player);
    EXPECT_LT(figures.LatencyMs, 150.0) << label;
    EXPECT_LT(figures.CpuPercent, 25.0) << label;
    EXPECT_LT(figures.LoadMs, 2000.0) << label;
  }
}

// The conformance suite's call and encoding cases, run by the Windows player on XAudio2.
TEST(WineContract, CallsAndEncodingsHold) {
  const std::string log = Folder + "/contract-calls.log";
  const int status = winesound::Wait(winesound::SpawnUnderWine(
      {std::getenv("VEXMOOR_SOUND_PLAYER"), "contract-calls", "Z:" + ContractFolder()}, log));
  EXPECT_EQ(status, 0) << Slurp(log);
}

// Its heard cases, played by the Windows player and judged here.
class WineContractHeard : public ::testing::TestWithParam<contract::HeardCase> {};
TEST_P(WineContractHeard, AsItShould) {
  const contract::HeardCase& c = GetParam();
  const contract::Backend& backend = *contract::FindBackend("xaudio2");
  Judged(
      std::string("contract:") + c.Name,
      [&c, &backend](const Capture& heard, Verdict& v) {
        contract::Report report;
        c.Judge(heard, backend, report);
        for (const std::string& failure : report.Failures) v.Check(false, failure);
      },
      ContractFolder());
}
INSTANTIATE_TEST_SUITE_P(Contract, WineContractHeard, ::testing::ValuesIn(contract::HeardCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

// The game's theme heard over a whole loop through the library; its figures are printed.
soundtest::Steadiness HearTheme(const std::string& playerCase) {
  const std::string theme = Folder + "/theme.mp3";
  std::filesystem::copy(std::string(std::getenv("VEXMOOR_WINDOWS_BIN")) + "/theme.mp3", theme,
                        std::filesystem::copy_options::overwrite_existing);
  const soundtest::Steadiness s =
      soundtest::MeasureSteadiness(Hear(playerCase), soundtest::ReadSound(theme), Loud);
  std::printf("%s: %s\n", playerCase.c_str(), soundtest::Describe(s).c_str());
  return s;
}

// Wine's own output stops for some 30 to 60 ms every 30 s or so, and more often on a busy
// machine: a plain XAudio2 player with the whole theme in one buffer, and no library, falls
// silent there too, and as often (bench/wine_theme.sh measures it). What is the
// library's own is that every delay of the music is such a silence, and none a sound skipped or
// played twice: the loop is as long as the file plus the silences in it.
TEST(WineSound, OverAWholeLoopTheThemeIsDelayedOnlyByWinesOwnSilences) {
  const soundtest::Steadiness s = HearTheme("theme-loop");
  ASSERT_TRUE(s.Found) << soundtest::Describe(s);
  EXPECT_NEAR(s.PeriodErrorMs, s.GapMsInLoop, 20.0 + 0.1 * s.GapMsInLoop) << soundtest::Describe(s);
}

}  // namespace

namespace loss {

using soundtest::FirstHeard;
using soundtest::Side;
using soundtest::StepCount;
using soundtest::StepSeconds;
constexpr int Rate = soundtest::StepRate;
constexpr std::size_t Bridge = 4410;  // frames: Wine drops a block now and then on a busy machine
constexpr double HeardAfter = 2.5;    // seconds of music heard once the device is back

// Waits, up to 30 s, until ready holds of the recording so far; the last reading.
template <typename Ready>
Capture WaitToHear(const std::string& path, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  Capture heard = soundtest::ReadCapture(path);
  while (!ready(heard) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    heard = soundtest::ReadCapture(path);
  }
  return heard;
}

}  // namespace loss

// The sound server dies under the game and comes back: XAudio2 under Wine stops mixing, and the
// library must find the device again, with the music where it was and the looping hum with it.
TEST(WineSound, ADeviceThatGoesAndComesBackIsHeardAgainWithTheMusicWhereItWas) {
  using namespace loss;
  const std::string folder = Folder + "/loss";
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_TRUE(soundtest::WriteSteps(folder + "/steps.wav"));
  ASSERT_TRUE(soundtest::WriteTone(folder + "/hum.wav", 2000.0f, 0.25f, Rate, 1));
  ASSERT_TRUE(soundtest::WriteTone(folder + "/beep.wav", 1000.0f, 0.1f, Rate, 1));
  winesound::SoundServer server(folder + "/server");
  ASSERT_TRUE(server.Start());
  const std::string log = folder + "/player.log";
  pid_t player = -1;
  double heardSeconds = 0.0;
  double humLevel = 0.0;
  {
    winesound::SinkRecording recording(folder + "/before.wav");
    player = winesound::SpawnUnderWine(
        {std::getenv("VEXMOOR_SOUND_PLAYER"), "device-loss", "Z:" + folder}, log);
    ASSERT_GT(player, 0);
    const Capture before = WaitToHear(folder + "/before.wav", [](const Capture& heard) {
      const soundtest::Run music = FirstHeard(heard, 0, 0.1, Bridge);
      return music.Count > 0 && static_cast<double>(heard.Frames() - music.First) > 1.7 * Rate;
    });
    server.Kill();
    recording.Stop();
    const soundtest::Run music = FirstHeard(before, 0, 0.1, Bridge);
    const soundtest::Run hum = FirstHeard(before, 1, 0.3, Bridge);
    ASSERT_GT(music.Count, 0u) << "the music is heard before the device goes\n" << Slurp(log);
    ASSERT_GT(hum.Count, 0u) << "the hum is heard before the device goes";
    heardSeconds = static_cast<double>(before.Frames() - music.First) / before.Rate;
    humLevel = soundtest::MeasureRms(Side(before, 1), hum, 0);
  }
  ASSERT_TRUE(server.Start());
  winesound::SinkRecording recording(folder + "/after.wav");
  const Capture after = WaitToHear(folder + "/after.wav", [](const Capture& heard) {
    return FirstHeard(heard, 0, HeardAfter, Bridge).Count > 0 &&
           FirstHeard(heard, 1, 0.3, Bridge).Count > 0;
  });
  recording.Stop();
  std::ofstream(folder + "/done") << "done\n";
  EXPECT_EQ(winesound::Wait(player), 0) << Slurp(log);
  const soundtest::Run music = FirstHeard(after, 0, HeardAfter, Bridge);
  const soundtest::Run hum = FirstHeard(after, 1, 0.3, Bridge);
  ASSERT_GT(music.Count, 0u) << "the music is heard again once the device is back";
  ASSERT_GT(hum.Count, 0u) << "the hum is heard again once the device is back";
  // Where it was: no earlier than the step heard last, and not from the start. Wine's output
  // goes on taking what it is given for a while after its server has gone, before its engine
  // stops mixing (half a second and more here), so the music has gone on further, unheard.
  const int step = soundtest::HeardStep(after, music.First + Rate / 50, Rate / 5);
  const int first = static_cast<int>(std::floor((heardSeconds - 0.1) / StepSeconds));
  const int last = static_cast<int>(std::floor((heardSeconds + 1.6) / StepSeconds));
  EXPECT_TRUE((step >= first && step <= last) || step + StepCount <= last)
      << "after " << heardSeconds << " s heard, the music goes on at step " << step << ", not "
      << first << " to " << last;
  // And on from there without a skip: the engine is replaced once, not again and again.
  const std::vector<double> lengths = soundtest::StepLengths(after, music);
  EXPECT_GE(lengths.size(), 3u) << "whole steps of the music that comes back";
  for (const double length : lengths) {
    EXPECT_NEAR(length, StepSeconds, 0.08) << "a step of the music that comes back";
  }
  const soundtest::Run steady{hum.First + Rate / 20, Rate / 5};
  EXPECT_NEAR(soundtest::MeasureFrequency(Side(after, 1), steady), 2000.0, 20.0) << "the hum";
  EXPECT_NEAR(soundtest::MeasureRms(Side(after, 1), steady, 0), humLevel, 0.1 * humLevel)
      << "the hum at the volume it was set to";
}
