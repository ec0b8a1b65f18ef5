// The program's entry point. On Linux it answers --version and --help as programs there do, and
// starts the game for any other argument; elsewhere every argument is ignored.
#include <cstdio>
#include <cstring>

#include "shell/mGlobal.h"

int main(int argc, char** argv) {
#ifdef VEXMOOR_VERSION
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vexmoor %s\n", VEXMOOR_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: vexmoor [--version | --help]\n"
          "A single-player arcade shooter: Left and Right turn, Up thrusts, Ctrl fires;\n"
          "a click on the title screen starts a game. Closing the window ends it.\n"
          "  --version  print the version and exit\n"
          "  --help     print this usage and exit\n");
      return 0;
    }
  }
#else
  (void)argc;
  (void)argv;
#endif
  mGlobal::Main();
  return 0;
}
