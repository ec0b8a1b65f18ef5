// Full screen and the monitor's scale for the Win32 window: the keys that switch full screen on
// and off, the window's size at its monitor's dots per inch, and where the game's window lies in
// the client area's physical pixels (platform/view.h).
#pragma once

#include <windows.h>

namespace os::fullscreen {

constexpr int BaseDpi = 96;  // dots per inch at which a logical pixel is a physical one

// The window's dots per inch: its monitor's, BaseDpi where Windows is too old to say.
int DpiOf(HWND window);

// Logical pixels in physical pixels at the given dots per inch.
int Physical(int logical, int dpi);

// The window's outer size for a client area of width x height physical pixels at the dpi.
SIZE FrameFor(int width, int height, DWORD style, int dpi);

// F11, or Enter with Alt held, pressed (not a repeat): the keys that switch full screen.
bool IsSwitchKey(UINT message, WPARAM w, LPARAM l);

// Between the window with its frame and a borderless window over the whole monitor that holds it,
// at the monitor's own resolution (no mode change); back out, the window returns to its place,
// sized as clientWidth x clientHeight physical pixels with windowedStyle's frame.
void Switch(HWND window, DWORD windowedStyle, int clientWidth, int clientHeight);

// The window is in full screen: its size is the monitor's, not its own.
bool IsOn();

// Places the game's client area (width x height logical pixels) in the window's client area:
// letterboxed in full screen, at its corner at the monitor's scale otherwise.
void PlaceArea(HWND window, int width, int height);

}  // namespace os::fullscreen
