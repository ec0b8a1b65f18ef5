// The pads over XInput, loaded when first needed: each of the four slots is read on every
// message processing, a slot's new packet is passed on whole, and a slot that stops answering
// is a pad pulled out.
#include "platform/win32/pad.h"

#include <array>

#include "platform/pad.h"

namespace os::win32 {

namespace {

constexpr DWORD SlotCount = XUSER_MAX_COUNT;  // XInput's slots, 0 to 3
constexpr const char* Libraries[] = {"xinput1_4.dll", "xinput9_1_0.dll"};
constexpr const char* GetStateName = "XInputGetState";
constexpr float StickTravel = 32767.0f;  // a thumbstick's value at full travel
constexpr float TriggerTravel = 255.0f;  // a trigger's value pressed all the way

struct ButtonRow {
  WORD Bit;
  PadButton Pad;
};

constexpr ButtonRow ButtonTable[] = {
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpadRight},
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpadUp},
    {XINPUT_GAMEPAD_A, PadButton::A},
    {XINPUT_GAMEPAD_X, PadButton::X},
    {XINPUT_GAMEPAD_START, PadButton::Start},
};

struct Slot {
  bool Connected;
  DWORD Packet;  // XInput's count of the slot's changes, at the last reading passed on
};

std::array<Slot, SlotCount> Slots{};
XInputGetStateCall GetState = nullptr;
bool Loaded = false;  // the libraries have been looked for

// GetProcAddress answers with a call of no arguments; the function found is XInputGetState, and
// the cast goes through the untyped call that C++ allows between function types.
XInputGetStateCall Load() {
  for (const char* name : Libraries) {
    if (HMODULE library = LoadLibraryA(name)) {
      if (FARPROC found = GetProcAddress(library, GetStateName)) {
        return reinterpret_cast<XInputGetStateCall>(reinterpret_cast<void (*)()>(found));
      }
      FreeLibrary(library);
    }
  }
  return nullptr;
}

float Stick(SHORT value) {
  const float share = static_cast<float>(value) / StickTravel;
  return share < -1.0f ? -1.0f : share;
}

// XInput's y axis runs upwards; the rule's runs downwards.
PadReading ReadingOf(const XINPUT_GAMEPAD& pad) {
  PadReading reading{};
  for (const ButtonRow& row : ButtonTable)
    reading.Buttons[static_cast<int>(row.Pad)] = (pad.wButtons & row.Bit) != 0;
  reading.Axes[static_cast<int>(PadAxis::LeftX)] = Stick(pad.sThumbLX);
  reading.Axes[static_cast<int>(PadAxis::LeftY)] = -Stick(pad.sThumbLY);
  reading.Axes[static_cast<int>(PadAxis::RightTrigger)] =
      static_cast<float>(pad.bRightTrigger) / TriggerTravel;
  return reading;
}

}  // namespace

void ReadPadsThrough(XInputGetStateCall call) {
  GetState = call;
  Loaded = true;
}

void PollPads() {
  if (!Loaded) {
    GetState = Load();
    Loaded = true;
  }
  if (!GetState) return;
  for (DWORD i = 0; i < SlotCount; ++i) {
    Slot& slot = Slots[i];
    XINPUT_STATE state{};
    if (GetState(i, &state) != ERROR_SUCCESS) {
      if (slot.Connected) PadRemoved(static_cast<int>(i));
      slot.Connected = false;
      continue;
    }
    if (slot.Connected && slot.Packet == state.dwPacketNumber) continue;
    slot = Slot{true, state.dwPacketNumber};
    PadRead(static_cast<int>(i), ReadingOf(state.Gamepad));
  }
}

}  // namespace os::win32
