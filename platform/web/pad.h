// The pads over the page's Gamepad API, for the browser's display (see platform/pad.h).
#pragma once

namespace os::web {

// Called by ProcessMessages, once each time, while the page is there: reads the page's gamepads
// of the "standard" mapping and passes on what they hold. A browser lists a pad only once one
// of its buttons has been pressed with the page open; one that leaves the list has gone.
void PollPads();

}  // namespace os::web
