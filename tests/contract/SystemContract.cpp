// The system contract (platform/system.h), written once in its own terms and run against each
// backend: the clock's origin, wrap, monotony and resolution, sleeping, the executable's folder,
// the files the game may open and the time of day.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tests/contract/Backend.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t CoarsestSystemCount =
    32;  // ms: the slowest system counter a case compares with
constexpr double SecondsPerDay = 86400;
constexpr std::uint32_t FinestStepOnALoadedMachine = 5;  // ms: the median step of a fine clock

// A folder of the test's own, removed when it is done.
struct Scratch {
  Scratch() {
    const std::string name =
        "vexmoor-contract-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    Path = (fs::temp_directory_path() / name).string();
    fs::create_directories(Path);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string path = Path + os::FolderSeparator + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path;
};

// The count is the system's own, cut to 32 bits: not counted from the program's start, and
// wrapping rather than stopping at the top.
TEST(System, TheClockIsTheSystemsCountCutTo32Bits) {
  const std::uint32_t before = static_cast<std::uint32_t>(contract::SystemMilliseconds());
  const std::uint32_t count = os::GetTickCount();
  const std::uint32_t after = static_cast<std::uint32_t>(contract::SystemMilliseconds());
  EXPECT_LE(static_cast<std::uint32_t>(count - before + CoarsestSystemCount),
            after - before + 2 * CoarsestSystemCount)
      << "count " << count << " between " << before << " and " << after;
}

// Over a burst of readings: never back, and in fine steps. A loaded machine shares the core and
// the median step may reach a few ms; a coarse system timer steps by 10 to 16.
TEST(System, TheClockNeverGoesBackAndMovesInSingleMilliseconds) {
  std::vector<std::uint32_t> steps;
  std::uint32_t last = os::GetTickCount();
  const auto end = std::chrono::steady_clock::now() + 300ms;
  while (std::chrono::steady_clock::now() < end) {
    const std::uint32_t now = os::GetTickCount();
    const std::uint32_t step = now - last;
    ASSERT_LT(step, 1u << 31) << "went back from " << last << " to " << now;
    if (step > 0) steps.push_back(step);
    last = now;
  }
  ASSERT_GT(steps.size(), 10u);
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  EXPECT_LE(steps[steps.size() / 2], FinestStepOnALoadedMachine) << "the median step, ms";
}

struct SleepCase {
  std::uint32_t Milliseconds;
  int Times;
  double AtMostMeanMs;  // on a loaded machine; a coarse system timer would take 15.6 ms over each
};

// Each sleep lasts at least its time (by the game's own clock) and not much more, on average.
TEST(System, SleepWaitsItsTimeAndNotMuchMore) {
  const SleepCase cases[] = {{1, 100, 10}, {20, 10, 30}};
  for (const SleepCase& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t shortest = 0xFFFFFFFF;
    for (int i = 0; i < c.Times; ++i) {
      const std::uint32_t before = os::GetTickCount();
      os::Sleep(c.Milliseconds);
      shortest = std::min(shortest, os::GetTickCount() - before);
    }
    const double mean =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        c.Times;
    EXPECT_GE(shortest + 1, c.Milliseconds) << "Sleep(" << c.Milliseconds << ")";
    EXPECT_LE(mean, c.AtMostMeanMs) << "Sleep(" << c.Milliseconds << ")";
  }
}

TEST(System, TheExecutableFolderHoldsThisProgram) {
  const std::string folder = os::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), os::FolderSeparator);
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
  if (const char* reason = contract::ProgramNotInItsFolder()) GTEST_SKIP() << reason;
  bool found = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    found |= entry.path().filename().string().rfind("contract_system_test", 0) == 0;
  }
  EXPECT_TRUE(found) << folder;
}

// Only a regular file is there to the game and opens; a pipe with no writer is refused at once.
TEST(System, OnlyARegularFileExistsAndOpens) {
  const Scratch scratch;
  const std::string file = scratch.File("title.gfx", "GFX bytes");
  const std::string pipe = contract::MakeNamedPipe(scratch.Path, "vexmoor-contract-pipe");
  struct Case {
    std::string Name;
    std::string Path;
    bool Regular;
  };
  std::vector<Case> cases = {
      {"a regular file", file, true},
      {"a folder", scratch.Path, false},
      {"a missing file", scratch.Path + os::FolderSeparator + "none.gfx", false},
      {"an empty path", "", false}};
  if (!pipe.empty()) cases.push_back({"a named pipe", pipe, false});
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* opened = os::OpenDataFile(c.Path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.Name << " held the open";
    EXPECT_EQ(opened != nullptr, c.Regular) << c.Name;
    if (opened) {
      char bytes[16] = {};
      EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened), 9u) << c.Name;
      EXPECT_EQ(std::string(bytes), "GFX bytes");
      std::fclose(opened);
    }
    if (c.Name != "a named pipe") {
      EXPECT_EQ(os::FileExists(c.Path), c.Regular) << c.Name;
    }
  }
  if (!pipe.empty()) contract::RemovePipe(pipe);
}

TEST(System, TheTimeOfDayIsLocalSecondsSinceMidnight) {
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  const double seconds = os::TimeOfDay();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LE(seconds, SecondsPerDay);
  double apart = std::fabs(seconds - expected);
  apart = std::min(apart, SecondsPerDay - apart);  // across midnight
  EXPECT_LT(apart, 2.0);
  // The fraction: two readings a little apart differ by less than a second, and by something.
  os::Sleep(30);
  const double later = os::TimeOfDay();
  if (later > seconds) {
    EXPECT_LT(later - seconds, 1.0);
  } else {
    EXPECT_GT(seconds - later, SecondsPerDay - 2) << "went back, and not across midnight";
  }
  EXPECT_NE(later, seconds) << "no fraction";
}

}  // namespace
