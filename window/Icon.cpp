// Draws the window icon: the game's icon design at 18 x 18 pixels, on black where the design is
// clear (the window system takes the icon without transparency).
#include "window/Icon.h"

#include <algorithm>
#include <cmath>

#include "window/IconDesign.h"

namespace fViewport {

namespace {

constexpr float Levels = 255.0f;  // an 8-bit channel's top

std::uint8_t OnBlack(float channel, float alpha) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel * alpha, 0.0f, 1.0f) * Levels));
}

}  // namespace

IconPixels DrawIcon() {
  IconPixels pixels{};
  for (int y = 0; y < IconSize; ++y)
    for (int x = 0; x < IconSize; ++x) {
      const IconDesign::Colour c = IconDesign::IconPixel(IconSize, x, y);
      const int at = (y * IconSize + x) * IconBytesPerPixel;
      pixels[at] = OnBlack(c.R, c.A);
      pixels[at + 1] = OnBlack(c.G, c.A);
      pixels[at + 2] = OnBlack(c.B, c.A);
    }
  return pixels;
}

}  // namespace fViewport
