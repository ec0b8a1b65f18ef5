// What the platform conformance suites need from the machine under test beside the headers
// themselves: the system's own events for the game window, made as the system makes them, and
// what the window system holds. SdlBackend.cpp, Win32Backend.cpp and WebBackend.cpp implement
// it; each false result means the event could not be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contract {

// The keys the cases press, by what is printed on them.
enum class Key {
  Left,
  Right,
  Up,
  Down,
  Ctrl,
  Shift,
  Alt,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  A,
  M,
  Z,
  Digit0,
  Digit9,
  F1,
  F12
};

bool PressKey(Key key);
bool ReleaseKey(Key key);
bool RepeatKey(Key key);  // one auto-repeat of a held key, as the system makes it
// Buttons by the handlers' bits; x and y in client pixels from the top-left corner.
bool PressButton(int buttonBit, int x, int y);
bool ReleaseButton(int buttonBit, int x, int y);
bool MovePointer(int x, int y);
bool TakeFocusAway();  // another window takes the keyboard
bool GiveFocusBack();
bool ResizeFromOutside(int width, int height);  // as another program would
// Where the window has no size of its own for anything outside to change, why; null elsewhere.
const char* NoSizeToLose();
// Minimising and restoring as the player does it; Minimise gives the reason where the machine
// cannot, and null where it has begun.
const char* Minimise();
bool Restore();
bool IsMinimised();
bool ClientSize(int& width, int& height);  // as the window system holds it
std::string CaptionNow();
bool RequestClose();  // as the window's close button does
// A close request and behind it the player's input, all made before the game next processes its
// messages: a press of A, a press of the left button at (x, y) and a move away from it. Where
// the system gives a closing window no more input (a page going away), the page makes it as
// the browser would have, behind the close.
bool RequestCloseWithInputBehind(int x, int y);

// Pads of the standard layout, made as the system's own devices are (SDL's virtual joystick,
// XInput's state through the backend's seam, the page's gamepads), each by the case's number for
// it from 0. Plugging one in, as a player does, needs no other input first. NoPad gives the reason
// where the machine can make none, and null elsewhere.
enum class PadButton { A, X, Start, DpadLeft, DpadRight, DpadUp };
enum class PadAxis { LeftX, LeftY, RightTrigger };  // -1 to 1, y downwards; the trigger 0 to 1
const char* NoPad();
bool PlugPad(int pad);
bool UnplugPad(int pad);
bool SetPadButton(int pad, PadButton button, bool held);
bool SetPadAxis(int pad, PadAxis axis, float value);

// The system's own millisecond count since its start (the page's since its load), not cut to
// 32 bits.
std::uint64_t SystemMilliseconds();
// Where the program is no file in the executable folder, why; null elsewhere.
const char* ProgramNotInItsFolder();
// Makes a named pipe at a path of the system's naming (name is a plain file name) with no
// writer; returns its path, or "" where the system has none. RemovePipe undoes it.
std::string MakeNamedPipe(const std::string& folder, const std::string& name);
void RemovePipe(const std::string& path);

// What the recording handlers saw, in order: "KeyDown(37,0)", "MouseDown(1,0,40,50)",
// "Resize", "Unload".
extern std::vector<std::string> Calls;

}  // namespace contract
