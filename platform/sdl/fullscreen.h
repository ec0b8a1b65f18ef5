// Full screen and dense screens for the SDL window: the keys that switch full screen on and off,
// and where the game's window lies in what SDL draws (platform/view.h).
#pragma once

#include <SDL.h>

namespace os::fullscreen {

// F11, or Enter with Alt held, pressed (not a repeat): the keys that switch full screen.
bool IsSwitchKey(const SDL_KeyboardEvent& key);

// Between the window at its own size and borderless full screen on the monitor that holds it,
// at the monitor's own resolution, with no mode change; back out, SDL puts the window back at
// its place and size.
void Switch(SDL_Window* window);

// The window is in full screen, or on its way there: its size is the monitor's, not its own.
bool IsOn(SDL_Window* window);

// Places the game's client area (width x height window pixels) in the window's drawable, as the
// window is now: letterboxed in full screen, at the window's corner otherwise, at the drawable's
// own pixels either way.
void PlaceArea(SDL_Window* window, int width, int height);

// A mouse position in SDL's window coordinates, in window pixels of the game's client area.
float AreaX(SDL_Window* window, int x);
float AreaY(SDL_Window* window, int y);

}  // namespace os::fullscreen
