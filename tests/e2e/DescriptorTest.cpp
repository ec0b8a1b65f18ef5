// The real game's open files in play: what it opens at start-up it keeps, and nothing it does
// over and over (streaming the music, playing effects, drawing, keeping the libraries quiet)
// may leave one more open each time, or a long game would run out of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace e2e {
namespace {

// How much of the music the game is given to stream between the two counts: seconds of what the
// wave writer has written, which the game's sound thread reads and decodes as it goes.
constexpr std::uint32_t PlayedSeconds = 2;
constexpr std::size_t ByteRateOffset = 28;  // of a WAV header: bytes of sound a second

int OpenFiles(const GameRun& run) {
  int count = 0;
  std::error_code failed;
  for (auto it =
           std::filesystem::directory_iterator("/proc/" + std::to_string(run.Pid) + "/fd", failed);
       !failed && it != std::filesystem::directory_iterator(); it.increment(failed)) {
    ++count;
  }
  return count;
}

std::uint32_t ByteRate(const std::string& wave) {
  std::ifstream in(wave, std::ios::binary);
  in.seekg(ByteRateOffset);
  unsigned char bytes[4] = {};
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  return in ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24
            : 0;
}

std::uintmax_t Written(const std::string& wave) {
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(wave, failed);
  return failed ? 0 : size;
}

TEST(Descriptors, TheCountStaysFlatInPlay) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
  ASSERT_TRUE(WaitForWindow(run, 10s)) << "no window";
  ClickIntoANewGame(run, 5s);
  const std::string wave = folder + "/sound.wav";
  const std::uint32_t byteRate = ByteRate(wave);
  ASSERT_GT(byteRate, 0u) << "no sound is written";

  const int before = OpenFiles(run);
  const std::uintmax_t start = Written(wave);
  PressKeys(run, "Right Up Control_L");
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (Written(wave) < start + std::uintmax_t{PlayedSeconds} * byteRate &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  const int after = OpenFiles(run);
  ReleaseKeys(run, "Right Up Control_L");
  EXPECT_GE(Written(wave), start + std::uintmax_t{PlayedSeconds} * byteRate)
      << "the music did not go on";
  EXPECT_GT(before, 0) << "no open files to count";
  EXPECT_EQ(after, before) << "open files: " << before << " as the game started, " << after << " "
                           << PlayedSeconds << " s of music later";

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 5s);
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_EQ(ending.Code, 0) << ending.Errors;
}

}  // namespace
}  // namespace e2e
