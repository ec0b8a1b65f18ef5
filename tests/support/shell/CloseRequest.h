// Asks a window to close the way a window manager does: a WM_DELETE_WINDOW client message.
// (Destroying the window outright, as some tools do, is no close request at all.)
#pragma once

struct _XDisplay;  // Xlib's Display

namespace standin {

// Sends the request to the X window on the display named by DISPLAY. False when the display
// cannot be opened.
bool SendCloseRequest(unsigned long window);

// Sends it on a connection already open, and flushes it, so that it goes out at once.
void SendCloseRequest(_XDisplay* display, unsigned long window);

}  // namespace standin
