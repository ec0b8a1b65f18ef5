// The one way the POSIX backends open a file they are about to read: the data files of the
// system layer and the sound files of the sound backends alike.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace posix {

struct RegularFile {
  int Descriptor = -1;    // the file opened to read, or -1
  bool Missing = false;   // with -1: nothing could be opened at all
  std::int64_t Size = 0;  // bytes, once opened
};

// Opens path to read without ever waiting: a named pipe with no writer, or a device, in place of
// the file would otherwise hold the open up for as long as nobody writes to it. What kind of
// file it is, is asked of the file opened, not of the path beforehand, which could name something
// else by the time of the open. Anything but a regular file (a folder, a pipe, a device) is
// closed again and given as -1 without Missing. A regular file's reads never wait in any case,
// so the descriptor given back waits as usual (the no-wait flag is off again); the caller closes
// it.
inline RegularFile OpenRegularFile(const char* path) {
  RegularFile opened;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    opened.Missing = true;
    return opened;
  }
  struct stat info {};
  const int flags = fcntl(descriptor, F_GETFL);
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return opened;
  }
  opened.Descriptor = descriptor;
  opened.Size = static_cast<std::int64_t>(info.st_size);
  return opened;
}

}  // namespace posix
