// The tests' door into SDL: synthetic events for the game window and its X window id, so that
// the tests drive the real message processing without including SDL themselves. Linked only
// into tests.
#pragma once

#include <cstdint>

namespace os::testing {

// Queues a key event for the game window; key is SDL's name of the key ("Left", "Left Ctrl",
// "A", "F12", "Keypad Enter"). False when SDL knows no such key or there is no window.
bool PushKey(const char* key, bool pressed, bool repeat);

// Queues a button event: button 1 left, 2 middle, 3 right, as SDL numbers them.
bool PushMouseButton(int button, bool pressed, int x, int y);

// Queues a pointer move with SDL's button mask of the buttons held.
bool PushMouseMove(int x, int y, std::uint32_t heldMask);

// SDL's button masks, for PushMouseMove.
std::uint32_t LeftMask();
std::uint32_t MiddleMask();
std::uint32_t RightMask();

// Queues a window event: a close request, a size change to width x height, or the loss of
// the keyboard focus.
bool PushCloseRequest();
bool PushSizeChange(int width, int height);
bool PushFocusLoss();

// A pad of the standard layout on SDL's virtual joystick driver, plugged in, played and pulled out
// as a device is. AttachPad returns the pad's number for the other calls, -1 when SDL makes none.
// Buttons and axes go by SDL's names ("a", "start", "dpleft"; "leftx", "righttrigger"), axes
// from -1 to 1 (a trigger from 0).
int AttachPad();
bool SetPadButton(int pad, const char* button, bool held);
bool SetPadAxis(int pad, const char* axis, float value);
bool DetachPad(int pad);

// Whether SDL takes the game window to have the keyboard focus.
bool GameWindowHasFocus();

// The X window of the game window, 0 when there is none.
unsigned long GameXWindow();

// Whether the X server holds the game window at this size now, as the swap asks it before a
// frame is drawn.
bool HasSizeOnServer(int width, int height);

// The client area as SDL sees it, and the GL attributes the current context really has.
void ClientSize(int& width, int& height);
int CurrentAlphaBits();
int CurrentDepthBits();
bool CurrentlyDoubleBuffered();
bool HasCurrentContext();

}  // namespace os::testing
