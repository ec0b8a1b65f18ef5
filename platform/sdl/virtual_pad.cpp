// Pads on SDL's virtual joystick driver for the tests (see testing.h): apart from the rest of the
// tests' door, so that the pad's end-to-end test can put them into the real game as well.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/sdl/testing.h"

namespace os::testing {

namespace {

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
  const bool trigger =
      which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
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

}  // namespace os::testing
