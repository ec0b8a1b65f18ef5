// Reads what the X server knows of a window, from a connection of the test's own: its name,
// its icon, and how often a property has changed.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xwindow {

struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

// The UTF-8 text of a property, empty when it is not set.
inline std::string TextProperty(Display* display, Window window, const char* name) {
  const Atom property = XInternAtom(display, name, False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

// The colour of one pixel of the window as the server shows it, as 0xRRGGBB (top-left origin).
inline std::uint32_t PixelAt(Display* display, Window window, int x, int y) {
  XSync(display, False);
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFu;
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

// The 32-bit items of a CARDINAL property (Xlib hands them over as longs).
inline std::vector<std::uint32_t> CardinalProperty(Display* display, Window window,
                                                   const char* name) {
  const Atom property = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<std::uint32_t> items;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    const long* longs = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) items.push_back(static_cast<std::uint32_t>(longs[i]));
    XFree(data);
  }
  return items;
}

}  // namespace xwindow
