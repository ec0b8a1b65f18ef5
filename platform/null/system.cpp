// The null machine's system calls: a clock that moves only in Sleep, and files read through the
// C library alone (stat is in every C library the game is built with, mingw's too).
#include <sys/stat.h>

#include "platform/null/null.h"
#include "platform/system.h"

namespace os {

namespace null {
std::uint32_t Clock = 0;
std::string Folder = "./";
double Time = 0.0;
Watcher Watch{};
}  // namespace null

// Time passes only in Sleep, so the game runs as fast as the machine allows and the same calls
// always see the same times; the 32-bit count wraps as a real one does.
std::uint32_t GetTickCount() {
  return null::Watch.GetTickCount ? null::Watch.GetTickCount(null::Clock) : null::Clock;
}

void Sleep(std::uint32_t milliseconds) {
  null::Clock += milliseconds;
  if (null::Watch.Sleep) null::Watch.Sleep(milliseconds);
}

std::string ExecutableFolder() {
  return null::Watch.ExecutableFolder ? null::Watch.ExecutableFolder(null::Folder) : null::Folder;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The C library cannot judge the file it has opened, only the path beforehand: a port puts the
// system's own open-then-check here, as the other backends have it.
std::FILE* OpenDataFile(const std::string& path) {
  return FileExists(path) ? std::fopen(path.c_str(), "rb") : nullptr;
}

double TimeOfDay() { return null::Time; }

}  // namespace os
