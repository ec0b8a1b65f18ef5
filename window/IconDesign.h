// The game's icon, one design at every size: the ship's outline, nose up, glowing white on a
// rounded square of night sky. The desktop's icons (drawn at build time by vexmoor-makeicons) and
// the window's own 18 x 18 icon (drawn by the game at start-up) are both painted by IconPixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace IconDesign {

struct Colour {
  float R;  // 0 to 1
  float G;
  float B;
  float A;  // 0 transparent, 1 opaque; straight, not premultiplied
};

struct Point {
  float X;
  float Y;
};

constexpr float Side = 64.0f;         // design units across and down
constexpr float Inset = 2.0f;         // design units between the picture's edge and the square
constexpr float Corner = 12.0f;       // design units: the square's corner radius
constexpr float ShipScale = 20.0f;    // design units per ship unit
constexpr float ShipMiddleY = 0.75f;  // ship units: halfway from the wing tips to the nose
constexpr float LineWidth = 3.2f;     // design units, at the larger sizes
constexpr float ThinnestLine = 1.5f;  // pixels: below this the outline breaks up at small sizes
constexpr float GlowRadius = 4.0f;    // design units
constexpr float GlowStrength = 0.55f;
constexpr float GlowFade = 3.0f;      // glow radii past the line's width where the glow ends
constexpr float GlowMargin = 2.0f;    // design units beyond that
constexpr float EdgeSoftness = 1.0f;  // pixels over which the line's edge fades
constexpr int EdgeSamples = 4;        // per pixel and axis, for the square's smooth edge
constexpr Colour White{1, 1, 1, 1};
constexpr Colour Glow{0.35f, 0.75f, 1.0f, 1};
constexpr Colour SkyTop{0.09f, 0.06f, 0.22f, 1};
constexpr Colour SkyBottom{0.02f, 0.02f, 0.07f, 1};

// The outline the game view draws, in ship units: wing tip, nose, wing tip, notch, back to the
// start.
constexpr Point Ship[] = {
    {-1.0f, -0.5f}, {0.0f, 2.0f}, {1.0f, -0.5f}, {0.0f, 0.0f}, {-1.0f, -0.5f}};

// A ship point in design units, y down.
constexpr Point OnIcon(Point ship) {
  return {Side / 2 + ship.X * ShipScale, Side / 2 - (ship.Y - ShipMiddleY) * ShipScale};
}

// Whether a design point lies inside the rounded square.
inline bool InSquare(float x, float y) {
  const float low = Inset + Corner, high = Side - Inset - Corner;
  const float dx = std::max({low - x, 0.0f, x - high}), dy = std::max({low - y, 0.0f, y - high});
  return x >= Inset && x <= Side - Inset && y >= Inset && y <= Side - Inset &&
         dx * dx + dy * dy <= Corner * Corner;
}

inline Colour Sky(float y) {
  const float t = std::clamp((y - Inset) / (Side - 2 * Inset), 0.0f, 1.0f);
  return {SkyTop.R + (SkyBottom.R - SkyTop.R) * t, SkyTop.G + (SkyBottom.G - SkyTop.G) * t,
          SkyTop.B + (SkyBottom.B - SkyTop.B) * t, 1};
}

// Colour over what is there already, with the given coverage (0 to 1).
inline void Over(Colour& below, Colour colour, float coverage) {
  const float a = std::clamp(colour.A * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  const float outA = a + below.A * (1.0f - a);
  const float keep = below.A * (1.0f - a);
  below = {(colour.R * a + below.R * keep) / outA, (colour.G * a + below.G * keep) / outA,
           (colour.B * a + below.B * keep) / outA, outA};
}

inline float SegmentDistance(Point p, Point a, Point b) {
  const float dx = b.X - a.X, dy = b.Y - a.Y;
  const float length2 = dx * dx + dy * dy;
  const float t = std::clamp(
      length2 > 0.0f ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0.0f, 0.0f, 1.0f);
  const float ex = p.X - (a.X + t * dx), ey = p.Y - (a.Y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Pixel (x, y) of the icon drawn size pixels across: transparent outside the square.
inline Colour IconPixel(int size, int x, int y) {
  const float scale = static_cast<float>(size) / Side;  // pixels per design unit
  Colour pixel{0, 0, 0, 0};
  int inside = 0;
  for (int sy = 0; sy < EdgeSamples; ++sy)
    for (int sx = 0; sx < EdgeSamples; ++sx)
      inside +=
          InSquare((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / EdgeSamples) / scale,
                   (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / EdgeSamples) / scale);
  const Point centre{(static_cast<float>(x) + 0.5f) / scale,
                     (static_cast<float>(y) + 0.5f) / scale};
  Over(pixel, Sky(centre.Y), static_cast<float>(inside) / (EdgeSamples * EdgeSamples));
  float distance = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < std::size(Ship); ++i)
    distance = std::min(distance, SegmentDistance(centre, OnIcon(Ship[i - 1]), OnIcon(Ship[i])));
  const float width = std::max(LineWidth, ThinnestLine / scale);
  // Past this the glow has faded to nothing; the pixel keeps the square's colour, or none.
  if (distance > width + GlowFade * GlowRadius + GlowMargin) return pixel;
  const float glow = distance / GlowRadius;
  Over(pixel, Glow, GlowStrength * std::exp(-glow * glow));
  const float soft = EdgeSoftness / scale;
  Over(pixel, White, std::clamp((0.5f * width - distance) / soft + 0.5f, 0.0f, 1.0f));
  return pixel;
}

}  // namespace IconDesign
