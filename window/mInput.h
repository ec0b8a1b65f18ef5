// What the player is doing with the keyboard and the mouse, as the window's events record it.
#pragma once

#include <array>

namespace mInput {

constexpr int KeyCount = 256;   // virtual-key codes 0 to 255
constexpr int ButtonCount = 4;  // left, right, middle; entry 3 is never written

extern std::array<bool, KeyCount> Keys;             // true while the key is held
extern std::array<bool, ButtonCount> MouseButtons;  // true while the button is held
extern int MouseX;
extern int MouseY;
extern int MouseDownX;
extern int MouseDownY;
extern int MouseDragging;  // 1 once the pointer moved with a button held; 0 after a release

// Called by fViewport's mouse handlers. button is a bit set: 1 left, 2 right, 4 middle.
// A press on the title screen starts a new game.
void MouseDown(int x, int y, int button);
void MouseUp(int x, int y, int button);
void MouseMove(int x, int y, int buttons);

}  // namespace mInput
