// The pad rule every backend shares (see platform/display.h): the fixed mapping, the stick's dead
// zone, the merge of keyboard and pad holds and the release of a pad pulled out. A backend passes
// its keyboard's keys and its pads' state in here, from ProcessMessages, and this file makes the
// fViewport calls.
#pragma once

#include <array>

namespace os {

// The standard layout's controls that the game uses.
enum class PadButton { DpadLeft, DpadRight, DpadUp, A, X, Start, Count };
constexpr int PadButtonCount = static_cast<int>(PadButton::Count);

// Axes: the left stick from -1 to 1, x to the right and y downwards; the trigger from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightTrigger, Count };
constexpr int PadAxisCount = static_cast<int>(PadAxis::Count);

struct PadReading {
  std::array<bool, PadButtonCount> Buttons;  // true while held
  std::array<float, PadAxisCount> Axes;
};

// Called by a backend for each key the keyboard presses, repeats or lets go, in place of the
// handler itself.
void KeyboardKeyDown(int key, int shift);
void KeyboardKeyUp(int key, int shift);

// Called by a backend as a pad changes; pad is the backend's own lasting number for it. A pad
// counts from its first call. Backends that are told of each change pass it on as it comes;
// those that poll pass the whole reading.
void PadButtonChanged(int pad, PadButton button, bool held);
void PadAxisChanged(int pad, PadAxis axis, float value);
void PadRead(int pad, const PadReading& reading);

// Called by a backend when a pad has gone: whatever it held is let go.
void PadRemoved(int pad);

}  // namespace os
