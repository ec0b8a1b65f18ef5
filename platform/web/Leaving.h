// Between the browser backend's window and its clock: the page going away for good.
#pragma once

namespace os::web {

// Called by the window once the page is going for good and the close is queued: the sleep under
// way ends now and every later one returns at once, so that the game's last passes (which see
// the close and shut down) run before the browser drops the page, which fires no timer again.
void EndSleeping();

}  // namespace os::web
