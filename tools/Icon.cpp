// The desktop icon: the game's ship outline, nose up, glowing white on a rounded square of night
// sky, drawn at any size in pixels, and the same picture as an SVG document for the scalable theme.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/Pictures.h"

namespace tPictures {

namespace {

using tRaster::Colour;
using tRaster::Point;

constexpr float Side = 64.0f;          // design units across and down
constexpr float Inset = 2.0f;          // design units between the picture's edge and the square
constexpr float Corner = 12.0f;        // design units: the square's corner radius
constexpr float ShipScale = 20.0f;     // design units per ship unit
constexpr float ShipMiddleY = 0.75f;   // ship units: halfway from the wing tips to the nose
constexpr float LineWidth = 3.2f;      // design units, at the larger sizes
constexpr float ThinnestLine = 1.5f;   // pixels: below this the outline breaks up at 16 pixels
constexpr float GlowRadius = 4.0f;     // design units
constexpr float GlowStrength = 0.55f;
constexpr Colour White{1, 1, 1, 1};
constexpr Colour Glow{0.35f, 0.75f, 1.0f, 1};
constexpr Colour SkyTop{0.09f, 0.06f, 0.22f, 1};
constexpr Colour SkyBottom{0.02f, 0.02f, 0.07f, 1};
constexpr int EdgeSamples = 4;         // per pixel and axis, for the square's smooth edge

// The outline the game view draws, in ship units: wing tip, nose, wing tip, notch, back to the start.
constexpr Point Ship[] = {{-1.0f, -0.5f}, {0.0f, 2.0f}, {1.0f, -0.5f}, {0.0f, 0.0f}, {-1.0f, -0.5f}};

// A ship point in design units, y down.
Point OnIcon(Point ship) {
  return {Side / 2 + ship.X * ShipScale, Side / 2 - (ship.Y - ShipMiddleY) * ShipScale};
}

// Whether a design point lies inside the rounded square.
bool InSquare(float x, float y) {
  const float low = Inset + Corner, high = Side - Inset - Corner;
  const float dx = std::max({low - x, 0.0f, x - high}), dy = std::max({low - y, 0.0f, y - high});
  return x >= Inset && x <= Side - Inset && y >= Inset && y <= Side - Inset && dx * dx + dy * dy <= Corner * Corner;
}

Colour Sky(float y) {
  const float t = std::clamp((y - Inset) / (Side - 2 * Inset), 0.0f, 1.0f);
  return {SkyTop.R + (SkyBottom.R - SkyTop.R) * t, SkyTop.G + (SkyBottom.G - SkyTop.G) * t,
          SkyTop.B + (SkyBottom.B - SkyTop.B) * t, 1};
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string Hex(Colour c) {
  char text[8];
  auto level = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", level(c.R), level(c.G), level(c.B));
  return text;
}

}  // namespace

tRaster::Image MakeIcon(int size) {
  const float scale = static_cast<float>(size) / Side;
  const tRaster::Frame frame{scale, scale, 0.0f, 0.0f};
  tRaster::Canvas canvas = tRaster::MakeCanvas(size, size, {0, 0, 0, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < EdgeSamples; ++sy)
        for (int sx = 0; sx < EdgeSamples; ++sx)
          inside += InSquare((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / EdgeSamples) / scale,
                             (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / EdgeSamples) / scale);
      const float coverage = static_cast<float>(inside) / (EdgeSamples * EdgeSamples);
      tRaster::Blend(canvas, x, y, Sky((static_cast<float>(y) + 0.5f) / scale), coverage);
    }
  tRaster::Polyline outline;
  for (Point p : Ship) outline.push_back(OnIcon(p));
  const float width = std::max(LineWidth, ThinnestLine / scale);
  tRaster::Stroke(canvas, frame, {outline}, width, White, GlowRadius, GlowStrength, Glow);
  return tRaster::ToImage(canvas);
}

std::string IconSvg() {
  std::string points;
  for (Point p : Ship) {
    const Point at = OnIcon(p);
    points += (points.empty() ? "" : " ") + Number(at.X) + "," + Number(at.Y);
  }
  const std::string box = Number(Side - 2 * Inset);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Side) + "\" height=\"" + Number(Side) +
         "\" viewBox=\"0 0 " + Number(Side) + " " + Number(Side) + "\">\n"
         "  <defs>\n"
         "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
         "      <stop offset=\"0\" stop-color=\"" + Hex(SkyTop) + "\"/>\n"
         "      <stop offset=\"1\" stop-color=\"" + Hex(SkyBottom) + "\"/>\n"
         "    </linearGradient>\n"
         "    <filter id=\"glow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">\n"
         "      <feGaussianBlur stdDeviation=\"" + Number(GlowRadius / 2) + "\"/>\n"
         "    </filter>\n"
         "  </defs>\n"
         "  <rect x=\"" + Number(Inset) + "\" y=\"" + Number(Inset) + "\" width=\"" + box + "\" height=\"" + box +
         "\" rx=\"" + Number(Corner) + "\" fill=\"url(#sky)\"/>\n"
         "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + Hex(Glow) + "\" stroke-opacity=\"" +
         Number(GlowStrength) + "\" stroke-width=\"" + Number(2 * GlowRadius) +
         "\" stroke-linejoin=\"round\" filter=\"url(#glow)\"/>\n"
         "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + Hex(White) + "\" stroke-width=\"" +
         Number(LineWidth) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"
         "</svg>\n";
}

}  // namespace tPictures
