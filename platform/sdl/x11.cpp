// The X server asked directly, on the connection SDL opened (see x11.h).
#include "platform/sdl/x11.h"

#include <SDL_syswm.h>
#include <X11/extensions/scrnsaver.h>

namespace x11 {

namespace {

struct Server {
  Display* Connection;
  Window Drawable;
};

bool ServerOf(SDL_Window* window, Server& server) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  server = {info.info.x11.display, info.info.x11.window};
  return true;
}

}  // namespace

// SDL 2.26 holds the screensaver off through the desktop's D-Bus service, or, where there is
// none, through the X server's screensaver extension; but to let it go it asks D-Bus first, and
// D-Bus, never asked to hold it, answers that it is let go already: the X server never hears of
// it and keeps the screensaver off until the game ends. The server counts each client's holds,
// so a release with none held changes nothing. It goes out with the next message processing,
// which flushes SDL's connection.
void ReleaseScreenSaver(SDL_Window* window) {
  Server server{};
  int eventBase = 0;
  int errorBase = 0;
  if (!ServerOf(window, server) ||
      !XScreenSaverQueryExtension(server.Connection, &eventBase, &errorBase))
    return;
  XScreenSaverSuspend(server.Connection, False);
}

// The GL sizes its buffers from this same answer when it next draws, so the two agree but for
// what the server does between them.
bool HasSizeOnServer(SDL_Window* window, int width, int height) {
  Server server{};
  if (!ServerOf(window, server)) return true;
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int serverWidth = 0;
  unsigned int serverHeight = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (!XGetGeometry(server.Connection, server.Drawable, &root, &x, &y, &serverWidth, &serverHeight,
                    &border, &depth)) {
    return false;
  }
  return static_cast<int>(serverWidth) == width && static_cast<int>(serverHeight) == height;
}

}  // namespace x11
