// The sanitizer build's game run from start to close under LeakSanitizer: a click, a short game
// with every effect, and a close request. Leaks of the system's libraries are suppressed by
// name in the X tests' shared suppressions; anything of ours ends the run with a report and a
// failure status.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/GameProcess.h"

namespace e2e {
namespace {

// Plays briefly and closes, returning how the run ended.
Ending PlayBriefly(const std::vector<std::pair<std::string, std::string>>& environment) {
  const GameFolder game;
  const std::string& folder = game.Path;
  std::vector<std::pair<std::string, std::string>> variables = environment;
  variables.emplace_back("ALSOFT_CONF", WaveWriterConfig(folder));
  GameRun run = Start(folder, variables);
  EXPECT_TRUE(WaitForWindow(run, 20s)) << "no window";
  ClickIntoANewGame(run, 10s);
  PlayAWhile(run, 3s);
  RequestClose(run);
  return WaitForEnd(run, 30s);
}

TEST(Leaks, NoneOfOursFromStartToClose) {
  const Ending ending = PlayBriefly({{"ASAN_OPTIONS", "detect_leaks=1"}});
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 0) << ending.Errors;
  EXPECT_EQ(ending.Errors.find("Sanitizer"), std::string::npos) << ending.Errors;
}

// The check above is only worth something if the leak checker runs at the end of the game: the
// same run without the suppressions reports the system libraries' leaks.
TEST(Leaks, TheCheckerSeesTheRunWithoutSuppressions) {
  const Ending ending = PlayBriefly({{"ASAN_OPTIONS", "detect_leaks=1"}, {"LSAN_OPTIONS", ""}});
  EXPECT_TRUE(ending.Ended);
  EXPECT_NE(ending.Code, 0);
  EXPECT_NE(ending.Errors.find("LeakSanitizer: detected memory leaks"), std::string::npos)
      << ending.Errors;
}

}  // namespace
}  // namespace e2e
