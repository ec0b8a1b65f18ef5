// Painting on the generator's canvas: coverage from distances in design units, so that strokes keep
// their width however the canvas is squeezed, and text from a TrueType font file.
#include "tools/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tRaster {

// How far the edge of a stroke fades, in canvas pixels: about one pixel keeps lines smooth but
// sharp.
constexpr float EdgeSoftness = 1.0f;
// Curves of the letters are cut into this many straight pieces.
constexpr int CurvePieces = 8;

Canvas MakeCanvas(int width, int height, Colour fill) {
  Canvas canvas{width, height, {}};
  // Widening before the multiplication keeps the product out of int range limits.
  canvas.Pixels.assign(static_cast<size_t>(width) * height, fill);
  return canvas;
}

// Source-over for straight colour: both colours are weighted by their alpha and the sum is divided
// by the new alpha. Half-covered white over opaque black gives grey 0.5 at alpha 1; over a fully
// transparent pixel keep is 0, so it stays pure white at alpha 0.5.
void Blend(Canvas& canvas, int x, int y, Colour colour, float coverage) {
  if (x < 0 || y < 0 || x >= canvas.Width || y >= canvas.Height) return;
  float a = std::clamp(colour.A * coverage, 0.0f, 1.0f);
  // Besides saving work, this keeps outA above 0 for the divisions below.
  if (a <= 0.0f) return;
  Colour& d = canvas.Pixels[static_cast<size_t>(y) * canvas.Width + x];
  float outA = a + d.A * (1.0f - a);
  float keep = d.A * (1.0f - a);
  d.R = (colour.R * a + d.R * keep) / outA;
  d.G = (colour.G * a + d.G * keep) / outA;
  d.B = (colour.B * a + d.B * keep) / outA;
  d.A = outA;
}

// Projects p onto the line through a and b, then clamps to the segment, which is what gives
// strokes round ends. From (0, 0) to (10, 0) the point (13, 4) has t = 1.3, clamped to 1, and
// distance 5. A segment of no length is treated as the point a.
static float SegmentDistance(Point p, Point a, Point b) {
  float dx = b.X - a.X, dy = b.Y - a.Y;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0.0f ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  float ex = p.X - (a.X + t * dx), ey = p.Y - (a.Y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// The canvas pixels whose centres lie within reach (design units) of the design-space box.
struct PixelBox {
  // Both ends are inclusive. A box wholly off the canvas has an end before its start, so the loops
  // over it do not run.
  int X0, Y0, X1, Y1;
};

// Rounds outwards and clips to the canvas, so the box may hold a few pixels too many but misses
// none. The scales must be positive, or the two ends would swap.
static PixelBox Reach(const Canvas& canvas, const Frame& f, float minX, float minY, float maxX,
                      float maxY, float reach) {
  PixelBox box;
  box.X0 = std::max(0, static_cast<int>(std::floor((minX - reach) * f.ScaleX + f.OffsetX)));
  box.Y0 = std::max(0, static_cast<int>(std::floor((minY - reach) * f.ScaleY + f.OffsetY)));
  box.X1 = std::min(canvas.Width - 1,
                    static_cast<int>(std::ceil((maxX + reach) * f.ScaleX + f.OffsetX)));
  box.Y1 = std::min(canvas.Height - 1,
                    static_cast<int>(std::ceil((maxY + reach) * f.ScaleY + f.OffsetY)));
  return box;
}

// The inverse of Frame's mapping, taken at the pixel's centre: with scale 2 and offset 10, pixel
// 13 gives (13.5 - 10) / 2 = 1.75.
static Point DesignPoint(const Frame& f, int x, int y) {
  return {(static_cast<float>(x) + 0.5f - f.OffsetX) / f.ScaleX,
          (static_cast<float>(y) + 0.5f - f.OffsetY) / f.ScaleY};
}

// Each pixel takes its distance to the nearest segment of the whole set and is blended once for
// the glow and once for the line, so crossings do not build up. The work is pixels in the box
// times segments, so large glows on long outlines are slow.
void Stroke(Canvas& canvas, const Frame& frame, const std::vector<Polyline>& lines, float width,
            Colour colour, float glowRadius, float glowStrength, Colour glowColour) {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (const Polyline& line : lines)
    for (Point p : line) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
  // With no points the limits are still at their starting extremes, which must not reach the
  // conversions to int in Reach.
  if (minX > maxX) return;
  // Three glow radii out, the glow has fallen to exp(-9), about 0.0001 of its strength, so cutting
  // it there leaves no visible edge.
  float reach = width + 3.0f * glowRadius + 2.0f;
  PixelBox box = Reach(canvas, frame, minX, minY, maxX, maxY, reach);
  // The softness of the edge, measured in design units along the finer of the two axes.
  float soft = EdgeSoftness / std::max(frame.ScaleX, frame.ScaleY);
  for (int y = box.Y0; y <= box.Y1; ++y)
    for (int x = box.X0; x <= box.X1; ++x) {
      Point p = DesignPoint(frame, x, y);
      float d = std::numeric_limits<float>::max();
      for (const Polyline& line : lines)
        for (size_t i = 1; i < line.size(); ++i)
          d = std::min(d, SegmentDistance(p, line[i - 1], line[i]));
      // This also passes over sets whose lines have a single point each: they form no segment, and
      // d keeps its starting maximum.
      if (d > reach) continue;
      // The glow goes on before the line so that it lies under it. It has full strength at d = 0
      // and about 0.37 of it at one radius; the test also guards the division.
      if (glowRadius > 0.0f) {
        float g = d / glowRadius;
        Blend(canvas, x, y, glowColour, glowStrength * std::exp(-g * g));
      }
      // Coverage is exactly one half at the nominal edge, so softening does not change the width.
      // With width 4 and soft 1, d = 1.5 gives 1, d = 2 gives 0.5 and d = 2.5 gives 0.
      float core = std::clamp((0.5f * width - d) / soft + 0.5f, 0.0f, 1.0f);
      Blend(canvas, x, y, colour, core);
    }
}

void Dot(Canvas& canvas, const Frame& frame, Point centre, float radius, Colour colour) {
  // At twice the radius the falloff below is exp(-6), about 0.0025, so the box can end there. The
  // radius must be above 0, as distances are divided by it.
  PixelBox box = Reach(canvas, frame, centre.X, centre.Y, centre.X, centre.Y, 2.0f * radius + 1.0f);
  for (int y = box.Y0; y <= box.Y1; ++y)
    for (int x = box.X0; x <= box.X1; ++x) {
      Point p = DesignPoint(frame, x, y);
      float dx = p.X - centre.X, dy = p.Y - centre.Y;
      float g = std::sqrt(dx * dx + dy * dy) / radius;
      Blend(canvas, x, y, colour, std::exp(-g * g * 1.5f));
    }
}

// Reads the file whole before stbtt_InitFont, which keeps a pointer into Data: appending
// afterwards could move the bytes and leave Info dangling. On false the font may be partly filled
// and must not be used.
bool LoadFont(const std::string& path, Font& font) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  font.Data.clear();
  unsigned char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    font.Data.insert(font.Data.end(), chunk, chunk + got);
  std::fclose(file);
  if (font.Data.empty()) return false;
  // Index 0 picks the first font when the file is a collection.
  int offset = stbtt_GetFontOffsetForIndex(font.Data.data(), 0);
  return offset >= 0 && stbtt_InitFont(&font.Info, font.Data.data(), offset) != 0;
}

static float FontScale(const Font& font, float height) {
  return stbtt_ScaleForPixelHeight(&font.Info, height);
}

// Calls place(codepoint, penX) for each letter, with penX the design-unit offset from the start.
template <typename Place>
static float Layout(const Font& font, const std::string& text, float height, float spacing,
                    Place place) {
  // TextWidth, FillText and LetterOutlines all step the pen through here, so measured, filled and
  // outlined text line up letter for letter.
  float scale = FontScale(font, height);
  float pen = 0.0f;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each byte counts as one codepoint, 0 to 255; the cast keeps bytes above 127 from turning
    // negative.
    int c = static_cast<unsigned char>(text[i]);
    place(c, pen);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.Info, c, &advance, &bearing);
    pen += static_cast<float>(advance) * scale;
    // Kerning and spacing belong to gaps between letters: three letters get two of each. None
    // follows the last, so a centred text is not pushed aside.
    if (i + 1 < text.size()) {
      pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                 &font.Info, c, static_cast<unsigned char>(text[i + 1]))) *
             scale;
      pen += spacing;
    }
  }
  return pen;
}

float TextWidth(const Font& font, const std::string& text, float height, float spacing) {
  return Layout(font, text, height, spacing, [](int, float) {});
}

void FillText(Canvas& canvas, const Frame& frame, const Font& font, const std::string& text,
              Point baseline, float height, float spacing, Colour colour) {
  float scale = FontScale(font, height);
  // Separate scales squeeze the letters as the frame squeezes strokes.
  float sx = scale * frame.ScaleX, sy = scale * frame.ScaleY;
  std::vector<unsigned char> bitmap;
  Layout(font, text, height, spacing, [&](int c, float pen) {
    float originX = (baseline.X + pen) * frame.ScaleX + frame.OffsetX;
    float originY = baseline.Y * frame.ScaleY + frame.OffsetY;
    // The origin is split into a whole pixel and a fraction for the rasteriser, so letters are not
    // snapped to the grid. Floor keeps the fraction positive: -0.25 becomes -1 and 0.75.
    int whole = static_cast<int>(std::floor(originX)),
        wholeY = static_cast<int>(std::floor(originY));
    float shiftX = originX - static_cast<float>(whole),
          shiftY = originY - static_cast<float>(wholeY);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font.Info, c, sx, sy, shiftX, shiftY, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // A space has no box; this leaves only the lambda, and Layout still advances the pen.
    if (w <= 0 || h <= 0) return;
    bitmap.assign(static_cast<size_t>(w) * h, 0);
    // Scales and shifts must equal those of the box call above, or the letter would not fit its
    // bitmap.
    stbtt_MakeCodepointBitmapSubpixel(&font.Info, bitmap.data(), w, h, w, sx, sy, shiftX, shiftY,
                                      c);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        Blend(canvas, whole + x0 + x, wholeY + y0 + y, colour,
              static_cast<float>(bitmap[static_cast<size_t>(y) * w + x]) / 255.0f);
  });
}

std::vector<std::vector<Polyline>> LetterOutlines(const Font& font, const std::string& text,
                                                  Point baseline, float height, float spacing) {
  float scale = FontScale(font, height);
  std::vector<std::vector<Polyline>> letters;
  Layout(font, text, height, spacing, [&](int c, float pen) {
    // Added even for a space, which gets an empty set, so the result's indexes match those of the
    // text.
    std::vector<Polyline>& lines = letters.emplace_back();
    stbtt_vertex* vertices = nullptr;
    int count = stbtt_GetCodepointShape(&font.Info, c, &vertices);
    // Font units run upwards from the baseline and design units downwards, hence the minus on y.
    auto at = [&](float fx, float fy) {
      return Point{baseline.X + pen + fx * scale, baseline.Y - fy * scale};
    };
    Point last{0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
      const stbtt_vertex& v = vertices[i];
      float vx = v.x, vy = v.y;
      if (v.type == STBTT_vmove) {
        lines.push_back({at(vx, vy)});
      } else if (v.type == STBTT_vline) {
        lines.back().push_back(at(vx, vy));
      } else if (v.type == STBTT_vcurve) {
        float cx = v.cx, cy = v.cy;
        // Evaluates the quadratic curve from last through control point (cx, cy). It starts at 1
        // because last is already in the line; at k = 4 the weights are 0.25, 0.5 and 0.25, and k
        // = 8 lands on the end point.
        for (int k = 1; k <= CurvePieces; ++k) {
          float t = static_cast<float>(k) / CurvePieces, u = 1.0f - t;
          lines.back().push_back(at(u * u * last.X + 2 * u * t * cx + t * t * vx,
                                    u * u * last.Y + 2 * u * t * cy + t * t * vy));
        }
      }
      // Kept in font units, before at() is applied, as the next curve needs it.
      last = {vx, vy};
    }
    stbtt_FreeShape(&font.Info, vertices);
  });
  return letters;
}

Image ToImage(const Canvas& canvas) {
  Image image{canvas.Width, canvas.Height, {}};
  image.Pixels.resize(canvas.Pixels.size() * 4);
  // Clamping first stops values past 1 from wrapping in the cast to 8 bits.
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (size_t i = 0; i < canvas.Pixels.size(); ++i) {
    const Colour& c = canvas.Pixels[i];
    image.Pixels[4 * i + 0] = byte(c.R);
    image.Pixels[4 * i + 1] = byte(c.G);
    image.Pixels[4 * i + 2] = byte(c.B);
    image.Pixels[4 * i + 3] = byte(c.A);
  }
  return image;
}

}  // namespace tRaster
