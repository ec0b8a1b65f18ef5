// The pads over the page's Gamepad API: the browser's list is read on every message processing,
// each pad of the "standard" mapping passed on whole, and a pad that leaves it let go of.
#include "platform/web/pad.h"

#include <emscripten/html5.h>

#include <array>
#include <cstring>

#include "platform/pad.h"

namespace os::web {

namespace {

constexpr const char* StandardMapping = "standard";
constexpr int MaxPads = 16;  // places in the page's list that count

// The standard mapping's places of the buttons, and of the axes: the left stick's x and y (y
// downwards, as the rule's); the right trigger is a button with a value from 0 to 1.
struct ButtonRow {
  int Place;
  PadButton Pad;
};

constexpr ButtonRow ButtonTable[] = {
    {14, PadButton::DpadLeft}, {15, PadButton::DpadRight}, {12, PadButton::DpadUp},
    {0, PadButton::A},         {2, PadButton::X},          {9, PadButton::Start},
};
constexpr int LeftXPlace = 0;
constexpr int LeftYPlace = 1;
constexpr int RightTriggerPlace = 7;

std::array<bool, MaxPads> Present{};  // the place held a pad at the last reading

bool ReadPad(int place, PadReading& reading) {
  EmscriptenGamepadEvent pad{};
  if (emscripten_get_gamepad_status(place, &pad) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  if (!pad.connected || std::strcmp(pad.mapping, StandardMapping) != 0) return false;
  reading = PadReading{};
  for (const ButtonRow& row : ButtonTable) {
    if (row.Place < pad.numButtons)
      reading.Buttons[static_cast<int>(row.Pad)] = pad.digitalButton[row.Place];
  }
  if (LeftYPlace < pad.numAxes) {
    reading.Axes[static_cast<int>(PadAxis::LeftX)] = static_cast<float>(pad.axis[LeftXPlace]);
    reading.Axes[static_cast<int>(PadAxis::LeftY)] = static_cast<float>(pad.axis[LeftYPlace]);
  }
  if (RightTriggerPlace < pad.numButtons) {
    reading.Axes[static_cast<int>(PadAxis::RightTrigger)] =
        static_cast<float>(pad.analogButton[RightTriggerPlace]);
  }
  return true;
}

}  // namespace

void PollPads() {
  const bool listed = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  const int count = listed ? emscripten_get_num_gamepads() : 0;
  for (int place = 0; place < MaxPads; ++place) {
    PadReading reading;
    const bool present = place < count && ReadPad(place, reading);
    if (present) {
      PadRead(place, reading);
    } else if (Present[static_cast<std::size_t>(place)]) {
      PadRemoved(place);
    }
    Present[static_cast<std::size_t>(place)] = present;
  }
}

}  // namespace os::web
