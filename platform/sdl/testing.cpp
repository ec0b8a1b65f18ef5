// Synthetic SDL events and window facts for the tests (see testing.h).
#include "platform/sdl/testing.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/display.h"

#include <algorithm>
#include <map>

namespace os::testing {

namespace {

SDL_Window* Window() {
  const std::uint32_t id = GameWindowId();
  return id ? SDL_GetWindowFromID(id) : nullptr;
}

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

constexpr float AxisTravel = 32767.0f;  // SDL's axis value at full travel

// The tests' own handle on each virtual pad, by its instance id: what its state is set through.
std::map<int, SDL_Joystick*>& VirtualPads() {
  static std::map<int, SDL_Joystick*> pads;
  return pads;
}

SDL_Joystick* VirtualPad(int pad) {
  const auto found = VirtualPads().find(pad);
  return found == VirtualPads().end() ? nullptr : found->second;
}

}  // namespace

int AttachPad() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Vexmoor test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) return -1;
  const int id = SDL_JoystickInstanceID(joystick);
  VirtualPads()[id] = joystick;
  return id;
}

bool SetPadButton(int pad, const char* button, bool held) {
  SDL_Joystick* joystick = VirtualPad(pad);
  const SDL_GameControllerButton which = SDL_GameControllerGetButtonFromString(button);
  if (!joystick || which == SDL_CONTROLLER_BUTTON_INVALID) return false;
  return SDL_JoystickSetVirtualButton(joystick, which, held ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SetPadAxis(int pad, const char* axis, float value) {
  SDL_Joystick* joystick = VirtualPad(pad);
  const SDL_GameControllerAxis which = SDL_GameControllerGetAxisFromString(axis);
  if (!joystick || which == SDL_CONTROLLER_AXIS_INVALID) return false;
  // The virtual pad's triggers are whole axes, which the controller's mapping halves: at rest
  // they are at the axis's low end.
  const bool trigger = which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  const float travel = std::clamp(trigger ? value * 2.0f - 1.0f : value, -1.0f, 1.0f) * AxisTravel;
  return SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(travel)) == 0;
}

bool DetachPad(int pad) {
  SDL_Joystick* joystick = VirtualPad(pad);
  if (!joystick) return false;
  VirtualPads().erase(pad);
  SDL_JoystickClose(joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == pad) return SDL_JoystickDetachVirtual(i) == 0;
  }
  return false;
}

bool PushKey(const char* key, bool pressed, bool repeat) {
  const SDL_Keycode code = SDL_GetKeyFromName(key);
  if (code == SDLK_UNKNOWN || !Window()) return false;
  SDL_Event event{};
  event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = GameWindowId();
  event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = code;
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
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return Push(event);
}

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

std::uint32_t LeftMask() { return SDL_BUTTON_LMASK; }
std::uint32_t MiddleMask() { return SDL_BUTTON_MMASK; }
std::uint32_t RightMask() { return SDL_BUTTON_RMASK; }

bool PushCloseRequest() { return PushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0); }

bool PushSizeChange(int width, int height) { return PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height); }

bool PushFocusLoss() { return PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0); }

bool GameWindowHasFocus() { return Window() && SDL_GetKeyboardFocus() == Window(); }

unsigned long GameXWindow() {
  SDL_Window* window = Window();
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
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
