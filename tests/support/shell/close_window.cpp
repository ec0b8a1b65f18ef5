// vexmoor_close_window WINDOW-ID: sends a close request to the window, as the window manager's
// close button would. Used by the end-to-end test and the CPU benchmark.
#include <cstdio>
#include <cstdlib>

#include "tests/support/shell/CloseRequest.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexmoor_close_window WINDOW-ID\n");
    return 2;
  }
  const unsigned long window = std::strtoul(argv[1], nullptr, 0);
  if (window == 0 || !standin::SendCloseRequest(window)) {
    std::fprintf(stderr, "vexmoor_close_window: cannot reach window %s\n", argv[1]);
    return 1;
  }
  return 0;
}
