// Takes a window's pixels from the X server and writes them as PNG (see Screenshot.h).
#include "tests/support/e2e/Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <bit>

namespace standin {

namespace {

// One colour channel of a pixel value, scaled to 8 bits whatever the visual's mask.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

namespace {

// Holds the server's errors for a window that has gone, instead of ending the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

Screenshot Grab(Display* display, Window window) {
  Screenshot shot;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return shot;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.Width = attributes.width;
  shot.Height = attributes.height;
  shot.Rgb.resize(static_cast<std::size_t>(shot.Width) * static_cast<std::size_t>(shot.Height) * 3);
  std::size_t at = 0;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.Rgb[at++] = Channel(pixel, image->red_mask);
      shot.Rgb[at++] = Channel(pixel, image->green_mask);
      shot.Rgb[at++] = Channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return shot;
}

}  // namespace

Screenshot GrabWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  Screenshot shot = Grab(display, window);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return shot;
}

bool WritePng(const Screenshot& shot, const std::string& path) {
  if (shot.Width <= 0 || shot.Height <= 0) return false;
  return stbi_write_png(path.c_str(), shot.Width, shot.Height, 3, shot.Rgb.data(), shot.Width * 3) != 0;
}

}  // namespace standin
