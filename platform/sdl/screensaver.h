// The X server's screensaver, given back where SDL forgets to (see screensaver.cpp).
#pragma once

#include <SDL.h>

namespace x11 {

// Called after SDL_EnableScreenSaver: tells the X server that the window's connection no longer
// holds the screensaver off. Does nothing off X, and nothing where no hold was taken.
void ReleaseScreenSaver(SDL_Window* window);

}  // namespace x11
