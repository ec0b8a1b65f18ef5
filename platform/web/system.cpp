// The clock, sleeping, the game's folder, the time of day and the data files, in the browser.
// Sleeping hands the thread back to the page, which is when it draws, plays and takes input.
#include "platform/system.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

namespace os {

namespace {

constexpr double NanosecondsPerSecond = 1e9;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr const char* DataFolder = "/";  // where the page's data package puts the files
constexpr double CounterWrap = 4294967296.0;  // 2^32 milliseconds

}  // namespace

std::uint32_t GetTickCount() {
  // Milliseconds since the page began to load; the page is the game's whole system.
  return static_cast<std::uint32_t>(std::fmod(std::floor(emscripten_get_now()), CounterWrap));
}

void Sleep(std::uint32_t milliseconds) { emscripten_sleep(milliseconds); }

std::string ExecutableFolder() { return DataFolder; }

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* OpenDataFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

double TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int seconds = local.tm_hour * SecondsPerHour + local.tm_min * SecondsPerMinute + local.tm_sec;
  return seconds + static_cast<double>(now.tv_nsec) / NanosecondsPerSecond;
}

}  // namespace os
