// vexmoor-snap: saves what an X window shows as a PNG, for the README's screenshots of the game.
//   vexmoor-snap WINDOW-ID OUTPUT.png
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb_image_write.h>

namespace {

// The position of a mask's lowest set bit and the number of its bits, to pull a channel out.
void MaskShape(unsigned long mask, int& shift, int& bits) {
  shift = 0, bits = 0;
  // A mask without bits would keep the first loop below running for ever.
  if (mask == 0) return;
  while (!(mask & 1)) mask >>= 1, ++shift;
  while (mask & 1) mask >>= 1, ++bits;
}

// Stretches a channel of any width to 0 to 255. For mask 0xf800 the shift is 11 and top is 31, so
// a value of 31 gives 255 and 16 gives 131, rounded down.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  int shift = 0, bits = 0;
  MaskShape(mask, shift, bits);
  // Without bits top would be 0 and the division below would fail; such a channel reads as black.
  if (bits == 0) return 0;
  unsigned long value = (pixel & mask) >> shift, top = (1ul << bits) - 1;
  return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexmoor-snap WINDOW-ID OUTPUT.png\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vexmoor-snap: cannot open the X display\n");
    return 1;
  }
  // Base 0 takes the ID in decimal or, with 0x in front, in hexadecimal.
  Window window = std::strtoul(argv[1], nullptr, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
    std::fprintf(stderr, "vexmoor-snap: no window %s\n", argv[1]);
    return 1;
  }
  // ZPixmap gives whole pixel values, which the image's own masks can split into channels.
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "vexmoor-snap: cannot read window %s\n", argv[1]);
    return 1;
  }
  // Three bytes a pixel without alpha or row padding, matching the stride of 3 times the width
  // given to the PNG writer.
  std::vector<std::uint8_t> pixels(3 * static_cast<size_t>(attributes.width) * attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      // XGetPixel hides the image's depth and byte order, so only the masks matter here.
      unsigned long p = XGetPixel(image, x, y);
      std::uint8_t* out = &pixels[3 * (static_cast<size_t>(y) * attributes.width + x)];
      out[0] = Channel(p, image->red_mask);
      out[1] = Channel(p, image->green_mask);
      out[2] = Channel(p, image->blue_mask);
    }
  // The masks are read from image up to here; afterwards pixels holds its own copy, so both X
  // resources can go before the file is written.
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!stbi_write_png(argv[2], attributes.width, attributes.height, 3, pixels.data(),
                      3 * attributes.width)) {
    std::fprintf(stderr, "vexmoor-snap: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
