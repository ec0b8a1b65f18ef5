// The program's entry point. On Linux it answers --version and --help as programs there do, and
// starts the game for any other argument; elsewhere every argument is ignored.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/mGlobal.h"

#ifdef VEXMOOR_VERSION
namespace {

constexpr const char* EndOfOptions = "--";
constexpr const char* Usage =
    "Usage: vexmoor [--version | --help]\n"
    "A single-player arcade shooter: Left and Right turn, Up thrusts, Ctrl fires;\n"
    "a click on the title screen starts a game. Closing the window ends it.\n"
    "  --version  print the version and exit\n"
    "  --help     print this usage and exit\n";

// An answer that did not reach standard output (a full disk, a closed descriptor) is a failure,
// said on standard error where there is one.
int Answer(const char* text) {
  errno = 0;
  const bool written =
      std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (written) return 0;
  std::fprintf(stderr, "vexmoor: cannot write to standard output: %s\n",
               std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef VEXMOOR_VERSION
  // Arguments after "--" are no options, as with every program there.
  for (int i = 1; i < argc && std::strcmp(argv[i], EndOfOptions) != 0; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return Answer("vexmoor " VEXMOOR_VERSION "\n");
    if (std::strcmp(argv[i], "--help") == 0) return Answer(Usage);
  }
#else
  (void)argc;
  (void)argv;
#endif
  mGlobal::Main();
  return 0;
}
