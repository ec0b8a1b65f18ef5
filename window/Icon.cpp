// Draws the window icon: the game's ship outline scaled into 18 x 18 pixels, nose up.
#include "window/Icon.h"

#include <algorithm>
#include <cmath>

namespace fViewport {

namespace {

struct Point {
  float X;  // ship units: the nose at (0, 2), the wing tips at (+-1, -0.5)
  float Y;
};

// The same outline the game view draws: wing tip, nose, wing tip, notch, back to the start.
constexpr Point Outline[] = {{-1.0f, -0.5f}, {0.0f, 2.0f}, {1.0f, -0.5f}, {0.0f, 0.0f}, {-1.0f, -0.5f}};

constexpr float Scale = 6.0f;          // pixels per ship unit
constexpr float CentreColumn = 8.5f;   // pixels: the ship's axis
constexpr float NoseRow = 1.0f;        // pixels from the top
constexpr float NoseY = 2.0f;          // ship units
constexpr int SamplesPerPixel = 4;     // along a segment, so no pixel of a line is skipped
constexpr std::uint8_t White = 255;

void SetPixel(IconPixels& pixels, int x, int y) {
  const int at = (y * IconSize + x) * IconBytesPerPixel;
  std::fill_n(pixels.begin() + at, IconBytesPerPixel, White);
}

// The pixel under the point and its mirror image: the axis lies between two pixel columns, and
// rounding alone would lean every line the same way.
void Plot(IconPixels& pixels, float column, float row) {
  const int x = static_cast<int>(std::floor(column + 0.5f));
  const int y = static_cast<int>(std::floor(row + 0.5f));
  if (x < 0 || x >= IconSize || y < 0 || y >= IconSize) return;
  SetPixel(pixels, x, y);
  SetPixel(pixels, IconSize - 1 - x, y);
}

}  // namespace

IconPixels DrawIcon() {
  IconPixels pixels{};
  for (int i = 0; i + 1 < static_cast<int>(std::size(Outline)); ++i) {
    const float x0 = CentreColumn + Outline[i].X * Scale;
    const float y0 = NoseRow + (NoseY - Outline[i].Y) * Scale;
    const float x1 = CentreColumn + Outline[i + 1].X * Scale;
    const float y1 = NoseRow + (NoseY - Outline[i + 1].Y) * Scale;
    const float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    const int samples = static_cast<int>(std::ceil(length)) * SamplesPerPixel;
    for (int s = 0; s <= samples; ++s) {
      const float t = samples == 0 ? 0.0f : static_cast<float>(s) / static_cast<float>(samples);
      Plot(pixels, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
  }
  return pixels;
}

}  // namespace fViewport
