// Full screen and dense screens for the SDL window. SDL's desktop full screen is a borderless
// window over the whole monitor at the monitor's mode, which the window manager grants; SDL
// keeps the window's place and size and gives them back when it leaves.
#include "platform/sdl/fullscreen.h"

#include "platform/view.h"

namespace os::fullscreen {

namespace {

// Drawable pixels per window coordinate: more than 1 on a scaled Wayland output.
float Density(SDL_Window* window) {
  int width = 0;
  int height = 0;
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  if (width <= 0 || drawableWidth <= 0) return 1.0f;
  return static_cast<float>(drawableWidth) / static_cast<float>(width);
}

}  // namespace

bool IsSwitchKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat) return false;
  const SDL_Scancode code = key.keysym.scancode;
  if (code == SDL_SCANCODE_F11) return true;
  return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
         (key.keysym.mod & KMOD_ALT);
}

bool IsOn(SDL_Window* window) {
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                       SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Switch(SDL_Window* window) {
  if (!window) return;
  SDL_SetWindowFullscreen(window, IsOn(window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void PlaceArea(SDL_Window* window, int width, int height) {
  if (!window) return;
  if (!IsOn(window)) {
    view::Place(view::Windowed(Density(window)));
    return;
  }
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  view::Place(view::Letterboxed(drawableWidth, drawableHeight, width, height));
}

float AreaX(SDL_Window* window, int x) {
  return view::AreaX(static_cast<float>(x) * Density(window));
}

float AreaY(SDL_Window* window, int y) {
  return view::AreaY(static_cast<float>(y) * Density(window));
}

}  // namespace os::fullscreen
