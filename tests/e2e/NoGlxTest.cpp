// The one fatal case: an X server that offers no OpenGL at all. The game must end at once
// during start-up, before it opens the sound device, with a non-zero status and one line on
// standard error, never hanging with a window that shows nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"

namespace e2e {
namespace {

TEST(NoGlx, EndsAtStartWithOneLineAndAFailureStatus) {
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  GameRun run = Start(folder, {{"ALSOFT_CONF", WaveWriterConfig(folder)}});
  const Ending ending = WaitForEnd(run, 10s);
  EXPECT_TRUE(ending.Ended) << "still running on a server without GL";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 1);
  const std::vector<std::string> lines = Lines(ending.Errors);
  ASSERT_EQ(lines.size(), 1u) << ending.Errors;
  EXPECT_NE(lines[0].find("OpenGL"), std::string::npos)
      << "the line does not say what is missing: " << lines[0];
  EXPECT_FALSE(std::filesystem::exists(folder + "/sound.wav")) << "the sound device was opened";
}

}  // namespace
}  // namespace e2e
