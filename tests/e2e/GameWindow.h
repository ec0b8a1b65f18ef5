// Finds the window that a process of ours shows, by the process id that SDL puts on it, for the
// end-to-end tests and the measuring tool that drive the real game.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include "tests/window/XWindow.h"

namespace e2e {

// A window can go between listing it and reading it (SDL makes and drops one while it chooses
// the GL format): install this as the connection's error handler, and such a read finds nothing.
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The process's top-level window once it is on screen, or 0. Under a window manager it lies
// inside the manager's frame, a level further down.
inline Window WindowOfProcess(Display* display, pid_t pid, Window parentOf = 0, int levels = 2) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, parentOf ? parentOf : DefaultRootWindow(display), &root, &parent,
                  &children, &count)) {
    return 0;
  }
  for (unsigned int i = 0; i < count && !found; ++i) {
    const auto owner = xwindow::CardinalProperty(display, children[i], "_NET_WM_PID");
    XWindowAttributes attributes{};
    if (owner.size() == 1 && static_cast<pid_t>(owner[0]) == pid &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
  }
  for (unsigned int i = 0; i < count && !found && levels > 1; ++i) {
    found = WindowOfProcess(display, pid, children[i], levels - 1);
  }
  if (children) XFree(children);
  return found;
}

// The child that Wine makes for a window's client area, which GL draws into; 0 while it is not
// on screen.
inline Window WineClientWindow(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window client = 0;
  for (unsigned int i = 0; i < count && !client; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      client = children[i];
    }
  }
  if (children) XFree(children);
  return client;
}

}  // namespace e2e
