// The time of day, the existence of a file and the opening of a data file, over the POSIX C
// library: the same on every machine that has it (Linux, and the browser's emulation of it).
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/posix/regular_file.h"
#include "platform/system.h"

namespace os {

namespace {

constexpr double NanosecondsPerSecond = 1e9;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* OpenDataFile(const std::string& path) {
  const int descriptor = posix::OpenRegularFile(path.c_str()).Descriptor;
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "rb");
  if (!file) close(descriptor);
  return file;
}

double TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int seconds =
      local.tm_hour * SecondsPerHour + local.tm_min * SecondsPerMinute + local.tm_sec;
  return seconds + static_cast<double>(now.tv_nsec) / NanosecondsPerSecond;
}

}  // namespace os
