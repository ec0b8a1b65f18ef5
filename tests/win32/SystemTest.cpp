// The Win32 clock, sleep, executable folder, data files and time of day.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system.h"
#include "platform/win32/path.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed when it is done.
struct Scratch {
  Scratch() {
    Path = (fs::temp_directory_path() /
            ("vexmoor-win32-test-" + std::to_string(GetCurrentProcessId())))
               .string();
    fs::create_directories(Path);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string path = Path + "\\" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path;
};

// The counter is the multimedia timer's: in step with it, and not GetTickCount's coarse one.
TEST(Win32SystemTest, TheTickCountIsTheMillisecondTimer) {
  const std::uint32_t before = timeGetTime();
  const std::uint32_t tick = os::GetTickCount();
  const std::uint32_t after = timeGetTime();
  // The difference is taken unsigned and read as signed, so the order holds when the 32-bit count
  // wraps after about 49.7 days: before 0xFFFFFFFF and tick 0 give -1, which passes.
  EXPECT_LE(static_cast<std::int32_t>(before - tick), 0);
  EXPECT_LE(static_cast<std::int32_t>(tick - after), 0);
}

// With the timer at 1 ms the count moves a millisecond at a time, as the frames need; GetTickCount
// moves in steps of the scheduler's tick and would never show one. On a busy machine the loop
// may be held up now and then, so it looks for a number of single steps within a second.
TEST(Win32SystemTest, TheCountMovesInSingleMilliseconds) {
  constexpr int SingleStepsWanted = 20;
  std::uint32_t previous = os::GetTickCount();
  int singleSteps = 0;
  int smallest = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (singleSteps < SingleStepsWanted && std::chrono::steady_clock::now() < end) {
    const std::uint32_t now = os::GetTickCount();
    const auto step = static_cast<int>(now - previous);
    if (step == 1) ++singleSteps;
    if (step > 0 && (smallest == 0 || step < smallest)) smallest = step;
    previous = now;
  }
  EXPECT_EQ(singleSteps, SingleStepsWanted) << "smallest step " << smallest << " ms";
}

// Sleep(1) sleeps about a millisecond, not a scheduler tick of 15.6 ms.
TEST(Win32SystemTest, ASleepOfOneMillisecondIsShort) {
  // One sleep before the clock starts keeps the cost of a first call out of the average.
  os::Sleep(1);
  constexpr int Sleeps = 50;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Sleeps; ++i) os::Sleep(1);
  const auto each = (std::chrono::steady_clock::now() - start) / Sleeps;
  EXPECT_GE(each, std::chrono::microseconds(900));
  EXPECT_LT(each, std::chrono::milliseconds(8));
}

TEST(Win32SystemTest, SleepWaitsAtLeastItsTimeAndTheCountFollows) {
  const std::uint32_t before = os::GetTickCount();
  const auto start = std::chrono::steady_clock::now();
  os::Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
  // The unsigned subtraction stays right across a wrap of the count. The upper bound catches a
  // counter in a finer unit: in microseconds the same wait would give about 20000.
  const auto counted = static_cast<std::int32_t>(os::GetTickCount() - before);
  EXPECT_GE(counted, 19);
  EXPECT_LT(counted, 1000);
}

TEST(Win32SystemTest, TheExecutableFolderHoldsThisProgramAndEndsInABackslash) {
  char self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  const std::string folder = os::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  // Folder and file name must join to exactly the path Windows reports, so a doubled or missing
  // backslash fails here.
  EXPECT_EQ(folder + fs::path(self).filename().string(), self);
  EXPECT_EQ(os::FolderSeparator, '\\');
}

TEST(Win32SystemTest, OnlyARegularFileExists) {
  const Scratch scratch;
  const std::string file = scratch.File("title.gfx", "gx32");
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_FALSE(os::FileExists(scratch.Path + "\\aliens.gfx"));
  EXPECT_FALSE(os::FileExists(scratch.Path)) << "a folder is no file";
  EXPECT_FALSE(os::FileExists(""));
}

TEST(Win32SystemTest, ADataFileOpensForReadingInBinary) {
  const Scratch scratch;
  const std::string bytes(
      "gx\r\n\0\x1a"
      "end",
      9);
  const std::string file = scratch.File("title.gfx", bytes);
  std::FILE* in = os::OpenDataFile(file);
  ASSERT_NE(in, nullptr);
  char read[16] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, in), bytes.size())
      << "line ends or a ^Z were translated";
  EXPECT_EQ(std::string(read, bytes.size()), bytes);
  std::fclose(in);
  // Closing the stream let the file go: it can be removed at once.
  EXPECT_TRUE(DeleteFileA(file.c_str()));
}

// Editors, sync clients and scanners hold files open for reading and writing, sharing them: the
// game reads a data file all the same, and while it reads, the other program may still write,
// rename or delete it, as on Linux.
TEST(Win32SystemTest, ADataFileHeldOpenByAnotherProgramIsReadAndStaysTheirsToChange) {
  const Scratch scratch;
  const std::string bytes = "gx32 held";
  const struct {
    const char* What;
    DWORD Access;
    DWORD Sharing;
  } holders[] = {
      {"open to read and write, sharing both", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"open to read and write, sharing everything", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"open to delete, sharing everything", DELETE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const auto& h : holders) {
    const std::string file = scratch.File("title.gfx", bytes);
    HANDLE other = CreateFileA(file.c_str(), h.Access, h.Sharing, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE) << h.What;
    std::FILE* in = os::OpenDataFile(file);
    EXPECT_NE(in, nullptr) << h.What;
    if (in) {
      char read[16] = {};
      EXPECT_EQ(std::string(read, std::fread(read, 1, sizeof read, in)), bytes) << h.What;
      std::fclose(in);
    }
    CloseHandle(other);
  }
  const std::string file = scratch.File("title.gfx", bytes);
  std::FILE* in = os::OpenDataFile(file);
  ASSERT_NE(in, nullptr);
  HANDLE writer = CreateFileA(file.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "another program cannot write the file the game reads";
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  const std::string renamed = scratch.Path + "\\title.old";
  EXPECT_TRUE(MoveFileA(file.c_str(), renamed.c_str()))
      << "another program cannot rename the file the game reads";
  EXPECT_TRUE(DeleteFileA(renamed.c_str()))
      << "another program cannot delete the file the game reads";
  std::fclose(in);
}

// The two forms of a path, each the other's: the game's UTF-8 and Windows' UTF-16, beyond the
// basic plane too, whatever the system's code page.
TEST(Win32SystemTest, PathsConvertBetweenUtf8AndWindowsWideCharacters) {
  const struct {
    std::u8string Utf8;
    std::wstring Wide;
  } cases[] = {
      {u8"C:\\Игры\\游戏\\", L"C:\\\u0418\u0433\u0440\u044b\\\u6e38\u620f\\"},
      {u8"Café", L"Caf\u00e9"},
      {u8"\U0001F680", L"\xd83d\xde80"},
      {u8"title.gfx", L"title.gfx"},
  };
  for (const auto& c : cases) {
    const std::string utf8(c.Utf8.begin(), c.Utf8.end());
    EXPECT_EQ(os::win32::WidePath(utf8), c.Wide) << utf8;
    EXPECT_EQ(os::win32::Utf8Path(c.Wide.data(), c.Wide.size()), utf8) << utf8;
  }
  EXPECT_EQ(os::win32::WidePath("Caf\xe9"), L"") << "bytes that are no UTF-8";
  EXPECT_EQ(os::win32::WidePath(""), L"");
}

// Paths come as UTF-8 whatever the system's code page: a data file in a folder named in any
// script is found and read, one whose name is not UTF-8 at all is not.
TEST(Win32SystemTest, DataFilesAreFoundInFoldersNamedInAnyScript) {
  const Scratch scratch;
  const struct {
    const char* What;
    std::u8string Folder;
  } cases[] = {
      {"Cyrillic", u8"Игры"},
      {"Chinese", u8"游戏"},
      {"Latin with an accent", u8"Café"},
      {"beyond the basic plane", u8"\U0001F680 ship"},
      {"Cyrillic and Chinese, nested", u8"Игры\\游戏 с пробелом"},
  };
  const std::string bytes = "gx32 data";
  for (const auto& c : cases) {
    const fs::path folder = fs::path(scratch.Path) / fs::path(c.Folder);
    ASSERT_TRUE(fs::create_directories(folder)) << c.What;
    const fs::path file = folder / L"title.gfx";
    std::FILE* out = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(out, nullptr) << c.What;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    const std::u8string name = file.u8string();
    const std::string utf8(name.begin(), name.end());
    EXPECT_TRUE(os::FileExists(utf8)) << c.What;
    EXPECT_FALSE(os::FileExists(utf8 + ".missing")) << c.What;
    std::FILE* in = os::OpenDataFile(utf8);
    ASSERT_NE(in, nullptr) << c.What;
    char read[16] = {};
    EXPECT_EQ(std::string(read, std::fread(read, 1, sizeof read, in)), bytes) << c.What;
    std::fclose(in);
  }
  // The Latin-1 byte for é, which is no UTF-8: never taken in the system's code page instead.
  EXPECT_FALSE(os::FileExists(scratch.Path + "\\Caf\xe9\\title.gfx"));
  EXPECT_EQ(os::OpenDataFile(scratch.Path + "\\Caf\xe9\\title.gfx"), nullptr);
}

TEST(Win32SystemTest, WhatIsNoRegularFileIsNotOpened) {
  const Scratch scratch;
  EXPECT_EQ(os::OpenDataFile(scratch.Path + "\\missing.gfx"), nullptr);
  EXPECT_EQ(os::OpenDataFile(scratch.Path), nullptr) << "a folder";
  EXPECT_EQ(os::OpenDataFile("NUL"), nullptr) << "a device";
  EXPECT_EQ(os::OpenDataFile("CONIN$"), nullptr) << "the console";
  EXPECT_EQ(os::OpenDataFile(""), nullptr);
}

// A pipe is refused without waiting for anything to be written into it.
TEST(Win32SystemTest, ANamedPipeIsRefusedAtOnce) {
  const std::string name = "\\\\.\\pipe\\vexmoor-test-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  std::FILE* in = os::OpenDataFile(name);
  EXPECT_EQ(in, nullptr);
  if (in) std::fclose(in);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  CloseHandle(pipe);
}

TEST(Win32SystemTest, TheTimeOfDayIsLocalSecondsSinceMidnightWithTheFraction) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const double now = os::TimeOfDay();
  SYSTEMTIME after{};
  GetLocalTime(&after);
  const auto seconds = [](const SYSTEMTIME& t) {
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  };
  ASSERT_GE(now, 0.0);
  ASSERT_LT(now, 86400.0);
  if (seconds(after) >= seconds(before)) {
    EXPECT_GE(now, seconds(before));
    EXPECT_LT(now, seconds(after) + 1);
  }
  bool fraction = false;
  for (int i = 0; i < 100 && !fraction; ++i) {
    const double t = os::TimeOfDay();
    fraction = t - static_cast<long>(t) != 0.0;
    Sleep(3);
  }
  EXPECT_TRUE(fraction);
}

}  // namespace
