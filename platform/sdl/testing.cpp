// Synthetic SDL events and window facts for the tests (see testing.h).
#include "platform/sdl/testing.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/display.h"
#include "platform/sdl/x11.h"

namespace os::testing {

namespace {

// Looked up afresh by id on each call, so no pointer outlives the window; null when the id is 0 or
// SDL has no window by it.
SDL_Window* Window() {
  const std::uint32_t id = GameWindowId();
  return id ? SDL_GetWindowFromID(id) : nullptr;
}

// SDL copies the event into its queue, so the caller's local may go. SDL_PushEvent gives 1 when
// queued, 0 when a filter dropped it and a negative number on failure; only 1 counts.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

bool PushWindowEvent(SDL_WindowEventID kind, int data1, int data2) {
  if (!Window()) return false;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = GameWindowId();
  event.window.event = static_cast<Uint8>(kind);
  event.window.data1 = data1;
  event.window.data2 = data2;
  return Push(event);
}

int Attribute(SDL_GLattr attribute) {
  int value = -1;
  SDL_GL_GetAttribute(attribute, &value);
  return value;
}

}  // namespace

bool PushKey(const char* key, bool pressed, bool repeat) {
  const SDL_Keycode code = SDL_GetKeyFromName(key);
  if (code == SDLK_UNKNOWN || !Window()) return false;
  SDL_Event event{};
  event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = GameWindowId();
  event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = code;
  // Found through the current keyboard layout. The keysym's mod stays 0, so a held Ctrl or Shift
  // shows only through its own key event.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  return Push(event);
}

bool PushMouseButton(int button, bool pressed, int x, int y) {
  if (!Window()) return false;
  SDL_Event event{};
  event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = GameWindowId();
  event.button.button = static_cast<Uint8>(button);
  event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  // Two quick presses still arrive as two single clicks.
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return Push(event);
}

// The position is absolute; xrel and yrel stay 0.
bool PushMouseMove(int x, int y, std::uint32_t heldMask) {
  if (!Window()) return false;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = GameWindowId();
  event.motion.state = heldMask;
  event.motion.x = x;
  event.motion.y = y;
  return Push(event);
}

// The masks are bits to be joined with |: left 1, middle 2, right 4, so left and right held
// together are 5.
std::uint32_t LeftMask() { return SDL_BUTTON_LMASK; }
std::uint32_t MiddleMask() { return SDL_BUTTON_MMASK; }
std::uint32_t RightMask() { return SDL_BUTTON_RMASK; }

bool PushCloseRequest() { return PushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0); }

// Only the event is queued: the window keeps its size, and ClientSize goes on giving the old one.
bool PushSizeChange(int width, int height) {
  return PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

bool PushFocusLoss() { return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0); }

// Without the first test, no window and no focus would be two equal nulls and count as focus.
bool GameWindowHasFocus() { return Window() && SDL_GetKeyboardFocus() == Window(); }

unsigned long GameXWindow() {
  SDL_Window* window = Window();
  if (!window) return 0;
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool HasSizeOnServer(int width, int height) {
  // x11::HasSizeOnServer answers true for a null window, so that case is turned to false here.
  return Window() && x11::HasSizeOnServer(Window(), width, height);
}

void ClientSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (SDL_Window* window = Window()) SDL_GetWindowSize(window, &width, &height);
}

int CurrentAlphaBits() { return Attribute(SDL_GL_ALPHA_SIZE); }
int CurrentDepthBits() { return Attribute(SDL_GL_DEPTH_SIZE); }
bool CurrentlyDoubleBuffered() { return Attribute(SDL_GL_DOUBLEBUFFER) == 1; }
bool HasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace os::testing
