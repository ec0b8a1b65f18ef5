// The sound device goes away in play and comes back: a PulseAudio daemon of the test's own is
// killed under the sound library and started again, and its null sink is recorded before and
// after. The music must go on from where it was, the looping hum with it, every handle good, and
// nothing of OpenAL Soft's may reach standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_steps.h"
#include "tests/wine_sound/SinkRecorder.h"

namespace {

using namespace snd;
using Clock = std::chrono::steady_clock;

using soundtest::FirstHeard;
using soundtest::Side;
using soundtest::StepCount;
using soundtest::StepSeconds;

constexpr int Rate = soundtest::StepRate;
constexpr std::size_t Gap = 441;     // frames: a silence this short does not split a run
constexpr double kHeardAfter = 2.5;  // seconds of music heard once the device is back

// Standard error into a file for as long as it is held.
class CaughtErrors {
 public:
  explicit CaughtErrors(const std::string& path) : Path(path) {
    std::fflush(stderr);
    Saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(file, 2);
    close(file);
  }
  ~CaughtErrors() { Release(); }
  std::string Release() {
    if (Saved >= 0) {
      std::fflush(stderr);
      dup2(Saved, 2);
      close(Saved);
      Saved = -1;
    }
    return winesound::Slurp(Path);
  }

 private:
  std::string Path;
  int Saved = -1;
};

bool Live(FMOD_CHANNEL channel) {
  float frequency = 0.0f;
  return FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK;
}

class SoundDeviceLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = soundtest::MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    std::ofstream(Folder + "/alsoft.conf") << "[general]\ndrivers = pulse\n";
    setenv("ALSOFT_CONF", (Folder + "/alsoft.conf").c_str(), 1);
    Server = std::make_unique<winesound::SoundServer>(Folder);
    ASSERT_TRUE(soundtest::WriteSteps(Folder + "/steps.wav"));
    // 0.25 s of 2 kHz is 500 whole cycles: it loops without a seam.
    ASSERT_TRUE(soundtest::WriteTone(Folder + "/hum.wav", 2000.0f, 0.25f, Rate, 1));
    ASSERT_TRUE(soundtest::WriteTone(Folder + "/shot.wav", 1000.0f, 0.1f, Rate, 1));
  }
  void TearDown() override {
    Server.reset();
    std::filesystem::remove_all(Folder);
  }

  std::string Folder;
  std::unique_ptr<winesound::SoundServer> Server;
};

TEST_F(SoundDeviceLoss, MusicGoesOnFromWhereItWasOnTheDeviceThatComesBack) {
  ASSERT_TRUE(Server->Start());
  CaughtErrors errors(Folder + "/stderr.txt");
  FMOD_SYSTEM system{};
  ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
  ASSERT_EQ(FMOD_System_Init(system, 16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  FMOD_SOUND music{}, hum{}, shot{};
  ASSERT_EQ(FMOD_System_CreateStream(system, (Folder + "/steps.wav").c_str(), FMOD_LOOP_NORMAL,
                                     nullptr, &music),
            FMOD_OK);
  ASSERT_EQ(FMOD_System_CreateSound(system, (Folder + "/hum.wav").c_str(), FMOD_LOOP_NORMAL,
                                    nullptr, &hum),
            FMOD_OK);
  ASSERT_EQ(
      FMOD_System_CreateSound(system, (Folder + "/shot.wav").c_str(), FMOD_DEFAULT, nullptr, &shot),
      FMOD_OK);

  // The music on the left, the hum at half volume on the right.
  FMOD_CHANNEL theme{}, drone{};
  double beforeSeconds = 0.0;
  double humLevel = 0.0;
  soundtest::Capture before;
  {
    winesound::SinkRecording recording(Folder + "/before.wav");
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, music, 1, &theme), FMOD_OK);
    FMOD_Channel_SetPan(theme, -1.0f);
    FMOD_Channel_SetPaused(theme, 0);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, hum, 1, &drone), FMOD_OK);
    FMOD_Channel_SetPan(drone, 1.0f);
    FMOD_Channel_SetVolume(drone, 0.5f);
    FMOD_Channel_SetPaused(drone, 0);
    // Into its fourth step, heard.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    soundtest::Run heard;
    while (Clock::now() < deadline) {
      before = soundtest::ReadCapture(Folder + "/before.wav");
      heard = FirstHeard(before, 0, 0.1, Gap);
      if (heard.Count > 0 && static_cast<double>(before.Frames() - heard.First) > 1.7 * Rate) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Server->Kill();
    recording.Stop();
    before = soundtest::ReadCapture(Folder + "/before.wav");
    heard = FirstHeard(before, 0, 0.1, Gap);
    ASSERT_GT(heard.Count, 0u) << "the music is heard before the device goes";
    beforeSeconds = static_cast<double>(before.Frames() - heard.First) / before.Rate;
    const soundtest::Run hummed = FirstHeard(before, 1, 0.3, Gap);
    ASSERT_GT(hummed.Count, 0u) << "the hum is heard before the device goes";
    humLevel = soundtest::MeasureRms(Side(before, 1), hummed, 0);
  }

  // No device: every call answers as ever.
  FMOD_CHANNEL lost{};
  EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, shot, 0, &lost), FMOD_OK);
  EXPECT_EQ(FMOD_System_Update(system), FMOD_OK);
  EXPECT_TRUE(Live(theme) && Live(drone)) << "the music and the hum keep their channels";

  ASSERT_TRUE(Server->Start());
  winesound::SinkRecording recording(Folder + "/after.wav");
  soundtest::Capture after;
  soundtest::Run music2, hum2;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    after = soundtest::ReadCapture(Folder + "/after.wav");
    music2 = FirstHeard(after, 0, kHeardAfter, Gap);
    hum2 = FirstHeard(after, 1, 0.3, Gap);
    if (music2.Count > 0 && hum2.Count > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  recording.Stop();
  ASSERT_GT(music2.Count, 0u) << "the music is heard again once the device is back";
  ASSERT_GT(hum2.Count, 0u) << "the hum is heard again once the device is back";

  // Where it was: no earlier than the step heard last, at most the 0.4 s it had queued later.
  const int step = soundtest::HeardStep(after, music2.First + Rate / 50, Rate / 5);
  const int first = static_cast<int>(std::floor((beforeSeconds - 0.1) / StepSeconds)) % StepCount;
  const int last = static_cast<int>(std::floor((beforeSeconds + 0.6) / StepSeconds)) % StepCount;
  EXPECT_TRUE(step == first || step == last || step == (first + 1) % StepCount)
      << "after " << beforeSeconds << " s heard, the music goes on at step " << step << ", not "
      << first << " to " << last;
  // And on from there without a skip: the device is replaced once, not again and again.
  const std::vector<double> lengths = soundtest::StepLengths(after, music2);
  EXPECT_GE(lengths.size(), 3u) << "whole steps of the music that comes back";
  for (const double length : lengths) {
    EXPECT_NEAR(length, StepSeconds, 0.08) << "a step of the music that comes back";
  }
  const double level = soundtest::MeasureRms(Side(after, 1), hum2, 0);
  const double hz = soundtest::MeasureFrequency(Side(after, 1), hum2);
  EXPECT_NEAR(hz, 2000.0, 20.0) << "the hum on the right";
  EXPECT_NEAR(level, humLevel, 0.1 * humLevel) << "the hum at the volume it was set to";

  EXPECT_TRUE(Live(theme) && Live(drone)) << "every handle is good after the device is back";
  EXPECT_EQ(FMOD_Channel_SetVolume(theme, 0.25f), FMOD_OK);
  EXPECT_EQ(FMOD_System_Close(system), FMOD_OK);
  EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
  const std::string said = errors.Release();
  EXPECT_EQ(said, "") << "standard error";
}

}  // namespace
