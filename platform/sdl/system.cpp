// The clock, sleeping, the executable's folder and the opening of a data file, over SDL2 and the
// C library. The time of day and the existence of a file are posix/system.cpp's.
#include "platform/system.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace os {

namespace {

constexpr std::uint64_t MillisecondsPerSecond = 1000;
constexpr long NanosecondsPerMillisecond = 1000000;
constexpr const char* CurrentFolder = "./";

}  // namespace

std::uint32_t GetTickCount() {
  // The boot-time clock counts from the system's start, suspended time included, and never
  // steps when the wall clock is set; the cut to 32 bits is the wrap the loop is written for.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * MillisecondsPerSecond +
                           static_cast<std::uint64_t>(now.tv_nsec / NanosecondsPerMillisecond);
  return static_cast<std::uint32_t>(ms);
}

void Sleep(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

std::string ExecutableFolder() {
  // Without /proc SDL cannot tell; the folder the game was started from is the best guess.
  std::string folder = CurrentFolder;
  if (char* base = SDL_GetBasePath()) {
    folder = base;
    SDL_free(base);
  }
  return folder;
}

// The kind of file is judged on what was opened, not on the path beforehand, which could name
// something else by the time of the open. Opening never waits: a named pipe with no writer
// would hold the open forever. A regular file's reads never wait in any case, so the stream
// reads it as usual once the flag is off again.
std::FILE* OpenDataFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  const int flags = fcntl(descriptor, F_GETFL);
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* file = fdopen(descriptor, "rb");
  if (!file) close(descriptor);
  return file;
}

}  // namespace os
