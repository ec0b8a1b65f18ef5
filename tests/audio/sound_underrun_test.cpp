// A looping stream whose feeder comes far too late (this build checks on streams only every
// 600 ms): each time the queue runs dry the stream falls silent, then picks up again by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "audio/mAudio.h"
#include "tests/support/sound_files.h"

namespace {

TEST(StarvedStream, PicksUpAgainAfterEachUnderrun) {
  const std::string folder = soundtest::MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string capture = folder + "/mix.wav";
  soundtest::UseWaveWriter(folder, capture);
  const std::string theme = folder + "/theme.wav";
  ASSERT_TRUE(soundtest::WriteTone(theme, 1000.0f, 0.25f));

  mAudio::InitAudio();
  mAudio::LoadSound(theme, 0, false, true);
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  mAudio::ShutdownAudio();

  const soundtest::Capture heard = soundtest::ReadCapture(capture);
  const auto runs = soundtest::AudibleRuns(heard, 0.01f, 441);
  // Every 600 ms the feeder finds the queue empty and starts it again.
  ASSERT_GE(runs.size(), 3u);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // A whole queue of four buffers each time, but for the last, which shutdown cuts short.
    if (i + 1 < runs.size()) {
      EXPECT_GT(runs[i].Count, 16000u) << "run " << i;
    }
    EXPECT_NEAR(soundtest::MeasureFrequency(heard, runs[i]), 1000.0, 10.0) << "run " << i;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
