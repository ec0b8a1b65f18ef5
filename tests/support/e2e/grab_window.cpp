// vexmoor_grab_window WINDOW-ID OUT.png: writes what the window shows on the display named by
// DISPLAY as a PNG picture, for the scripts that keep screenshots of the running game.
#include <cstdio>
#include <cstdlib>

#include "tests/support/e2e/Screenshot.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexmoor_grab_window WINDOW-ID OUT.png\n");
    return 2;
  }
  const standin::Screenshot shot = standin::GrabWindow(std::strtoul(argv[1], nullptr, 0));
  if (!standin::WritePng(shot, argv[2])) {
    std::fprintf(stderr, "vexmoor_grab_window: cannot take window %s into %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
