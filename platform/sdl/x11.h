// What the display backend asks of the X server itself, on SDL's own connection to it, where
// SDL has no call for it or gets it wrong (see x11.cpp). Off X each does nothing.
#pragma once

#include <SDL.h>

namespace x11 {

// Called after SDL_EnableScreenSaver: tells the X server that the window's connection no longer
// holds the screensaver off. Where no hold was taken, nothing changes.
void ReleaseScreenSaver(SDL_Window* window);

// Called just before a frame is drawn: whether the window has this size as the X server holds
// it now, which may be ahead of the events SDL has seen. True off X.
bool HasSizeOnServer(SDL_Window* window, int width, int height);

}  // namespace x11
