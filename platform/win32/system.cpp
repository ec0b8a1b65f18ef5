// The clock, sleeping, the executable's folder, data files and the time of day, over Win32.
#include "platform/system.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <mmsystem.h>

#include <vector>

#include "platform/win32/path.h"

namespace os {

namespace {

constexpr UINT TimerPeriod =
    1;  // milliseconds: Sleep(1) then sleeps about 1 ms, not a 15.6 ms tick
constexpr DWORD FirstPathLength = MAX_PATH;  // characters; doubled while the path does not fit
constexpr DWORD LongestPath = 32768;         // characters, the most Windows allows
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr double MillisecondsPerSecond = 1000.0;

// The system's timer resolution, raised once for the whole run: the loop sleeps 1 ms a pass,
// and the counter must move in single milliseconds for the frames to come evenly. Windows
// restores it when the process ends.
void UseFineTimer() {
  static const bool raised = timeBeginPeriod(TimerPeriod) == TIMERR_NOERROR;
  (void)raised;
}

}  // namespace

// timeGetTime wraps like GetTickCount but counts whole milliseconds; GetTickCount moves in
// steps of the scheduler's tick.
std::uint32_t GetTickCount() {
  UseFineTimer();
  return timeGetTime();
}

void Sleep(std::uint32_t milliseconds) {
  UseFineTimer();
  ::Sleep(milliseconds);
}

std::string ExecutableFolder() {
  std::vector<wchar_t> path(FirstPathLength);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string(".") + FolderSeparator;
    if (length < path.size()) {
      const std::string file = win32::Utf8Path(path.data(), length);
      if (file.empty()) return std::string(".") + FolderSeparator;
      return file.substr(0, file.find_last_of("\\/") + 1);
    }
    if (path.size() >= LongestPath) return std::string(".") + FolderSeparator;
    path.resize(path.size() * 2);
  }
}

bool FileExists(const std::string& path) {
  const std::wstring wide = win32::WidePath(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Only a file on a disk is read: a pipe, a console or another device could keep the game
// waiting at start-up. A pipe with no free end, or a device that is busy, fails the open at
// once rather than waiting for it.
std::FILE* OpenDataFile(const std::string& path) {
  HANDLE file = win32::OpenToRead(path);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "rb");
  if (!stream) _close(descriptor);
  return stream;
}

double TimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const int seconds =
      local.wHour * SecondsPerHour + local.wMinute * SecondsPerMinute + local.wSecond;
  return seconds + local.wMilliseconds / MillisecondsPerSecond;
}

}  // namespace os
