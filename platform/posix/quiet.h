// Keeps the system's libraries from speaking to the player: the MP3 decoder under libsndfile,
// ALSA and OpenAL Soft each write lines of their own to standard error when a file is damaged
// or there is no sound device, and the game says nothing of such failures.
#pragma once

namespace posix {

// Held around every call into such a library, on any thread: while at least one is held, the
// process's standard error is /dev/null; once the last is let go, it is what it was before. The
// sanitizers, when built in, report to the real one meanwhile.
class QuietLibraries {
 public:
  QuietLibraries();
  ~QuietLibraries();
  QuietLibraries(const QuietLibraries&) = delete;
  QuietLibraries& operator=(const QuietLibraries&) = delete;
};

}  // namespace posix
