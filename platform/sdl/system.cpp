// The clock, sleeping and the executable's folder, over SDL2 and the C library. The time of day,
// the existence of a file and the opening of a data file are posix/system.cpp's.
#include "platform/system.h"

#include <SDL.h>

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

}  // namespace os
