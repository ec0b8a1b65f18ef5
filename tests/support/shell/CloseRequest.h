// Asks a window to close the way a window manager does: a WM_DELETE_WINDOW client message.
// (Destroying the window outright, as some tools do, is no close request at all.)
#pragma once

namespace standin {

// Sends the request to the X window on the display named by DISPLAY. False when the display
// cannot be opened.
bool SendCloseRequest(unsigned long window);

}  // namespace standin
