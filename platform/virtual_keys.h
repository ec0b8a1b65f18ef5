// The Windows virtual-key code of each key the game's handlers may see, written once for the
// backends whose systems name keys otherwise: by the key's USB HID usage (the keyboard page's
// number of the physical key, which SDL's scancodes are) and by the page's name of it (the
// browser's KeyboardEvent.code). A key not here has no code and is not passed on.
#pragma once

#include <string_view>

namespace os {

constexpr int NoVirtualKey = -1;

// The codes of the game's controls, which the table gives these keys and the pad's mapping holds.
constexpr int VirtualKeyControl = 17;  // either Ctrl: fire
constexpr int VirtualKeyLeft = 37;     // turn left
constexpr int VirtualKeyUp = 38;       // thrust
constexpr int VirtualKeyRight = 39;    // turn right

// The virtual-key code of the physical key with this usage, or NoVirtualKey.
int VirtualKeyOfUsage(int usage);

// The virtual-key code of the key with this page name, or NoVirtualKey; kept tells whether the
// page must not act on the key as well (the arrows, Space and Ctrl, which would scroll it or
// reach its shortcuts).
int VirtualKeyOfPageCode(std::string_view code, bool& kept);

}  // namespace os
