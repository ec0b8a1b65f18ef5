// The pads over SDL's game controllers: each one SDL knows the layout of is opened when it comes,
// its buttons and axes are passed on as they change, and it is let go of when it goes.
#include "platform/sdl/pad.h"

#include "platform/pad.h"

namespace os::sdl {

namespace {

constexpr float AxisTravel = 32767.0f;  // SDL's axis value at full travel

struct ButtonRow {
  SDL_GameControllerButton Sdl;
  PadButton Pad;
};

constexpr ButtonRow ButtonTable[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
};

struct AxisRow {
  SDL_GameControllerAxis Sdl;
  PadAxis Pad;
};

// SDL's y axes already run downwards, as the rule's do.
constexpr AxisRow AxisTable[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::RightTrigger},
};

float Travel(Sint16 value) {
  const float share = static_cast<float>(value) / AxisTravel;
  return share < -1.0f ? -1.0f : share;
}

// SDL tells of a controller already open again when its subsystem starts; it is opened once.
// What it holds as it comes counts at once: SDL tells only of the changes after the opening.
void Open(int deviceIndex) {
  if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  PadReading reading{};
  for (const ButtonRow& row : ButtonTable) {
    reading.Buttons[static_cast<int>(row.Pad)] =
        SDL_GameControllerGetButton(controller, row.Sdl) != 0;
  }
  for (const AxisRow& row : AxisTable) {
    reading.Axes[static_cast<int>(row.Pad)] =
        Travel(SDL_GameControllerGetAxis(controller, row.Sdl));
  }
  PadRead(id, reading);
}

void Close(SDL_JoystickID id) {
  PadRemoved(id);
  if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(id))
    SDL_GameControllerClose(controller);
}

}  // namespace

void StartPads() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

bool HandlePadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      for (const ButtonRow& row : ButtonTable) {
        if (row.Sdl == event.cbutton.button)
          PadButtonChanged(event.cbutton.which, row.Pad, event.cbutton.state == SDL_PRESSED);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      for (const AxisRow& row : AxisTable) {
        if (row.Sdl == event.caxis.axis)
          PadAxisChanged(event.caxis.which, row.Pad, Travel(event.caxis.value));
      }
      return true;
    default: return false;
  }
}

}  // namespace os::sdl
