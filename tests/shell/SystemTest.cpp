// The real clock, sleep, executable folder, file test and time of day.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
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
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vexmoor-system-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "title.gfx").string();
  std::ofstream(file) << "gx32";
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_FALSE(os::FileExists((folder / "aliens.gfx").string()));
  EXPECT_FALSE(os::FileExists(folder.string())) << "a folder is no file";
  EXPECT_FALSE(os::FileExists(""));
  std::filesystem::remove_all(folder);
}

struct DataFileCase {
  const char* Name;
  std::function<std::string(const std::filesystem::path& folder)> Make;  // gives the path to open
  bool Opens;
};

std::string RegularFile(const std::filesystem::path& folder) {
  const std::string path = (folder / "title.gfx").string();
  std::ofstream(path) << "gx32";
  return path;
}

std::string NamedPipe(const std::filesystem::path& folder) {
  const std::string path = (folder / "title.gfx").string();
  return mkfifo(path.c_str(), 0600) == 0 ? path : "";
}

// A data file is opened only when what was opened is a regular file, and the open never waits:
// a named pipe with no writer would otherwise hold it for ever.
TEST(SystemTest, OnlyARegularDataFileOpensAndNothingBlocks) {
  const DataFileCase cases[] = {
      {"a regular file", RegularFile, true},
      {"a link to a regular file",
       [](const std::filesystem::path& folder) {
         const std::string target = RegularFile(folder);
         std::filesystem::create_symlink(target, folder / "link.gfx");
         return (folder / "link.gfx").string();
       },
       true},
      {"no file",
       [](const std::filesystem::path& folder) { return (folder / "aliens.gfx").string(); }, false},
      {"a folder", [](const std::filesystem::path& folder) { return folder.string(); }, false},
      {"a named pipe with no writer", NamedPipe, false},
      {"a device", [](const std::filesystem::path&) { return std::string("/dev/zero"); }, false},
  };
  for (const DataFileCase& c : cases) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vexmoor-data-file-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = c.Make(folder);
    ASSERT_FALSE(path.empty()) << c.Name;
    auto opening = std::async(std::launch::async, [&path] { return os::OpenDataFile(path); });
    if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Let a blocked open go, so that the failure is reported rather than hung on.
      close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
      ADD_FAILURE() << c.Name << ": the open waits";
    }
    std::FILE* file = opening.get();
    EXPECT_EQ(file != nullptr, c.Opens) << c.Name;
    if (file) {
      char magic[5] = {};
      EXPECT_EQ(std::fread(magic, 1, 4, file), 4u) << c.Name;
      EXPECT_STREQ(magic, "gx32") << c.Name;
      std::fclose(file);
    }
    std::filesystem::remove_all(folder);
  }
}

// A pipe with a writer ready to give bytes is still no data file.
TEST(SystemTest, ANamedPipeWithAWriterIsRefusedToo) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("vexmoor-data-pipe-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = NamedPipe(folder);
  ASSERT_FALSE(path.empty());
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer open at once
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "gx32", 4), 4);
  std::FILE* file = os::OpenDataFile(path);
  EXPECT_EQ(file, nullptr);
  if (file) std::fclose(file);
  close(writer);
  close(reader);
  std::filesystem::remove_all(folder);
}

int LocalSecondsOfDay(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// The bracket reads the clock the game reads. std::time() follows a coarser clock that lags it
// by up to a few milliseconds, so just past the turn of a second it still gives the second
// before, and the game's time of day would seem to lie beyond the bracket.
std::time_t RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(SystemTest, TheTimeOfDayIsLocalSecondsSinceMidnightWithTheFraction) {
  const int before = LocalSecondsOfDay(RealtimeSeconds());
  const double now = os::TimeOfDay();
  const int after = LocalSecondsOfDay(RealtimeSeconds());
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
