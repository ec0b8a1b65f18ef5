// The desktop icon: the game's icon design (window/IconDesign.h) drawn at any size in pixels, and
// the same picture as an SVG document for the scalable theme.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/Pictures.h"
#include "window/IconDesign.h"

namespace tPictures {

namespace {

using namespace IconDesign;

// Two decimals are kept whatever the value, so 12.5 becomes "12.50" and whole sides read "64.00".
// The decimal point comes from the C locale; the tool must stay in one that writes a point, since
// a comma would split a coordinate in two.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string Hex(Colour c) {
  char text[8];
  auto level = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", level(c.R), level(c.G), level(c.B));
  return text;
}

}  // namespace

tRaster::Image MakeIcon(int size) {
  tRaster::Canvas canvas = tRaster::MakeCanvas(size, size, {0, 0, 0, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Colour c = IconPixel(size, x, y);
      // Plain assignment, not Blend, so the alpha of IconPixel reaches the image unchanged.
      canvas.Pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = {
          c.R, c.G, c.B, c.A};
    }
  return tRaster::ToImage(canvas);
}

std::string IconSvg() {
  std::string points;
  for (Point p : Ship) {
    const Point at = OnIcon(p);
    // Pairs come out as "x,y x,y", with the space put before every pair but the first.
    points += (points.empty() ? "" : " ") + Number(at.X) + "," + Number(at.Y);
  }
  // The inset is taken off twice, once for each side, so the box sits centred.
  const std::string box = Number(Side - 2 * Inset);
  // SVG paints in document order, so the sky must come first, then the blurred glow, then the
  // white line on top. The filter region is widened to twice the shape's box because the blur
  // spreads beyond it and would otherwise be cut off straight.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Number(Side) + "\" height=\"" + Number(Side) + "\" viewBox=\"0 0 " + Number(Side) + " " +
         Number(Side) +
         "\">\n"
         "  <defs>\n"
         "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
         "      <stop offset=\"0\" stop-color=\"" +
         Hex(SkyTop) +
         "\"/>\n"
         "      <stop offset=\"1\" stop-color=\"" +
         Hex(SkyBottom) +
         "\"/>\n"
         "    </linearGradient>\n"
         "    <filter id=\"glow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">\n"
         "      <feGaussianBlur stdDeviation=\"" +
         Number(GlowRadius / 2) +
         "\"/>\n"
         "    </filter>\n"
         "  </defs>\n"
         "  <rect x=\"" +
         Number(Inset) + "\" y=\"" + Number(Inset) + "\" width=\"" + box + "\" height=\"" + box +
         "\" rx=\"" + Number(Corner) +
         "\" fill=\"url(#sky)\"/>\n"
         "  <polyline points=\"" +
         points + "\" fill=\"none\" stroke=\"" + Hex(Glow) + "\" stroke-opacity=\"" +
         Number(GlowStrength) + "\" stroke-width=\"" + Number(2 * GlowRadius) +
         "\" stroke-linejoin=\"round\" filter=\"url(#glow)\"/>\n"
         "  <polyline points=\"" +
         points + "\" fill=\"none\" stroke=\"" + Hex(White) + "\" stroke-width=\"" +
         Number(LineWidth) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"
         "</svg>\n";
}

}  // namespace tPictures
