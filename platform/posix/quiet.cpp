// Standard error pointed at /dev/null while a library call runs (see quiet.h).
#include "platform/posix/quiet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXMOOR_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXMOOR_SANITIZED 1
#endif

#ifdef VEXMOOR_SANITIZED
extern "C" void __sanitizer_set_report_fd(void* fd);
#endif

namespace posix {

namespace {

constexpr int StandardError = 2;  // descriptor
constexpr int FirstSpare = 3;     // the lowest descriptor a copy may take

std::mutex Lock;
int Holders = 0;  // QuietLibraries alive, on every thread
int Kept = -1;    // a copy of standard error as it was, while any are

void ReportTo([[maybe_unused]] int descriptor) {
#ifdef VEXMOOR_SANITIZED
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)));
#endif
}

}  // namespace

QuietLibraries::QuietLibraries() {
  std::lock_guard<std::mutex> hold(Lock);
  if (Holders++ > 0) return;
  // A process started with standard error closed has nothing to keep quiet.
  Kept = fcntl(StandardError, F_DUPFD_CLOEXEC, FirstSpare);
  if (Kept < 0) return;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || dup2(null, StandardError) < 0) {
    if (null >= 0) close(null);
    close(Kept);
    Kept = -1;
    return;
  }
  close(null);
  ReportTo(Kept);
}

QuietLibraries::~QuietLibraries() {
  std::lock_guard<std::mutex> hold(Lock);
  if (--Holders > 0 || Kept < 0) return;
  dup2(Kept, StandardError);
  close(Kept);
  Kept = -1;
  ReportTo(StandardError);
}

}  // namespace posix
