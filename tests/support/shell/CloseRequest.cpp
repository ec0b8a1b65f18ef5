// Sends WM_DELETE_WINDOW to an X window (see CloseRequest.h).
#include "tests/support/shell/CloseRequest.h"

#include <X11/Xlib.h>

namespace standin {

void SendCloseRequest(Display* display, unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 means the data is read from the long array l, even where a long has 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the server sends the event to the client that created the window, whatever
  // events that client selected.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

bool SendCloseRequest(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  SendCloseRequest(display, window);
  // The round trip has the server handle the event before the connection closes.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

}  // namespace standin
