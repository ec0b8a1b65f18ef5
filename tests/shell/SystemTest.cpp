// The real clock, sleep, executable folder, file test and time of day.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system.h"

namespace {

TEST(SystemTest, TheTickCountIsMillisecondsSinceTheSystemStarted) {
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  const auto expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(uptime * 1000.0));
  const auto difference = static_cast<std::int32_t>(os::GetTickCount() - expected);
  EXPECT_GE(difference, -50);
  EXPECT_LE(difference, 100);
}

TEST(SystemTest, SleepWaitsAtLeastItsTimeAndTheCountFollows) {
  const std::uint32_t before = os::GetTickCount();
  const auto start = std::chrono::steady_clock::now();
  os::Sleep(20);
  const auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(20));
  const auto counted = static_cast<std::int32_t>(os::GetTickCount() - before);
  EXPECT_GE(counted, 19);
  EXPECT_LT(counted, 1000);
}

TEST(SystemTest, TheExecutableFolderHoldsThisProgram) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(os::ExecutableFolder(), self.parent_path().string() + "/");
}

TEST(SystemTest, OnlyARegularFileExists) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("vexmoor-system-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "title.gfx").string();
  std::ofstream(file) << "gx32";
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_FALSE(os::FileExists((folder / "aliens.gfx").string()));
  EXPECT_FALSE(os::FileExists(folder.string())) << "a folder is no file";
  EXPECT_FALSE(os::FileExists(""));
  std::filesystem::remove_all(folder);
}

TEST(SystemTest, TheTimeOfDayIsLocalSecondsSinceMidnightWithTheFraction) {
  const double first = os::TimeOfDay();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  ASSERT_GE(first, 0.0);
  ASSERT_LT(first, 86400.0);
  // Taken apart by a midnight, the two readings still lie close modulo a day.
  const double apart = std::fmod(expected - first + 1.5 * 86400.0, 86400.0) - 0.5 * 86400.0;
  EXPECT_GT(apart, -1.0);
  EXPECT_LT(apart, 1.5);
  double previous = os::TimeOfDay();
  bool fraction = false;
  for (int i = 0; i < 100 && !fraction; ++i) {
    const double t = os::TimeOfDay();
    fraction = t != previous && t - static_cast<long>(t) != 0.0;
    previous = t;
  }
  EXPECT_TRUE(fraction);
}

}  // namespace
