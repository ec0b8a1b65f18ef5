// SDL 2.26 holds the screensaver off through the desktop's D-Bus service, or, where there is
// none, through the X server's screensaver extension; but to let it go it asks D-Bus first, and
// D-Bus, which was never asked to hold it, answers that it is let go already. The X server never
// hears of it, and keeps the screensaver off until the game ends. So the release is told to the
// X server here too, on SDL's own connection, which holds the suspension: the server counts a
// client's holds, and a release with none held changes nothing.
#include "platform/sdl/screensaver.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace x11 {

namespace {

// The screensaver extension's client library, which SDL itself loads at run time: libXss.
constexpr const char* Library = "libXss.so.1";
using SuspendCall = void (*)(Display*, Bool);

SuspendCall Suspend() {
  static const SuspendCall call = [] {
    void* library = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<SuspendCall>(dlsym(library, "XScreenSaverSuspend")) : nullptr;
  }();
  return call;
}

}  // namespace

void ReleaseScreenSaver(SDL_Window* window) {
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const SuspendCall suspend = Suspend();
  if (!suspend) return;
  // Sent with the next message processing, which flushes SDL's connection.
  suspend(info.info.x11.display, False);
}

}  // namespace x11
