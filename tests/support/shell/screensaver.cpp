// vexmoor_screensaver [TIMEOUT-S]: with a timeout, sets the X server's screensaver to start after
// that many seconds without input; without, prints whether the screensaver is on now ("on" or
// "off") as the X screensaver extension reports it. Used by the end-to-end test of the screensaver.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vexmoor_screensaver: cannot open the display\n");
    return 1;
  }
  int status = 0;
  if (argc == 2) {
    constexpr int NoCycle = 0;  // seconds between pattern changes: none
    XSetScreenSaver(display, std::atoi(argv[1]), NoCycle, DontPreferBlanking, AllowExposures);
    XSync(display, False);
  } else {
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) || !info ||
        !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
      std::fprintf(stderr, "vexmoor_screensaver: the server has no screensaver extension\n");
      status = 1;
    } else {
      std::printf("%s\n", info->state == ScreenSaverOn ? "on" : "off");
    }
    XFree(info);
  }
  XCloseDisplay(display);
  return status;
}
