// The real clock, sleep, executable folder, file test and time of day.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system.h"

namespace {

// The system's uptime, in whole milliseconds as a 32-bit count, read between two tick counts:
// it lies between them, give or take the uptime's own 10 ms steps.
TEST(SystemTest, TheTickCountIsMillisecondsSinceTheSystemStarted) {
  const std::uint32_t before = os::GetTickCount();
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  const std::uint32_t after = os::GetTickCount();
  const auto uptimeMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(uptime * 1000.0));
  EXPECT_GE(static_cast<std::int32_t>(uptimeMs - before), -20);
  EXPECT_LE(static_cast<std::int32_t>(uptimeMs - after), 20);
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

int LocalSecondsOfDay(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(SystemTest, TheTimeOfDayIsLocalSecondsSinceMidnightWithTheFraction) {
  const int before = LocalSecondsOfDay(std::time(nullptr));
  const double now = os::TimeOfDay();
  const int after = LocalSecondsOfDay(std::time(nullptr));
  ASSERT_GE(now, 0.0);
  ASSERT_LT(now, 86400.0);
  if (after >= before) {  // no midnight in between
    EXPECT_GE(now, before);
    EXPECT_LT(now, after + 1);
  }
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
