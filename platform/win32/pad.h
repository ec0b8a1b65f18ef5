// The pads over XInput, for the Win32 display (see platform/pad.h).
#pragma once

#include <windows.h>
#include <xinput.h>

namespace os::win32 {

// Called by ProcessMessages, once each time, while the window is open: reads XInput's four
// slots and passes on what changed. XInput is loaded on the first call (xinput1_4.dll, else
// xinput9_1_0.dll); without either there are no pads, and nothing is said.
void PollPads();

// XInput's XInputGetState, as the backend calls it.
using XInputGetStateCall = DWORD(WINAPI*)(DWORD slot, XINPUT_STATE* state);

// Called by the tests before the first PollPads, in place of loading XInput: the slots' states
// come from this call instead. Never called in the game.
void ReadPadsThrough(XInputGetStateCall call);

}  // namespace os::win32
