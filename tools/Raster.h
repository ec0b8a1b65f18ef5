// A float RGBA canvas that the picture generator paints on, with antialiased strokes, soft dots
// and text, and its conversion to the 8-bit pixels of a GFX image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <stb_truetype.h>

namespace tRaster {

struct Colour {
  float R;  // 0 to 1
  float G;
  float B;
  float A;  // 0 transparent, 1 opaque
};

struct Point {
  float X;
  float Y;
};

// Straight (not premultiplied) colour, top row first.
struct Canvas {
  int Width;   // pixels
  int Height;  // pixels
  std::vector<Colour> Pixels;
};

// Where a picture is composed: design units map to canvas pixels as canvas = design x Scale +
// Offset, per axis, so a picture that the game squeezes can be drawn in the proportions the player
// sees.
struct Frame {
  float ScaleX;  // canvas pixels per design unit
  float ScaleY;
  float OffsetX;  // canvas pixels
  float OffsetY;
};

using Polyline = std::vector<Point>;

Canvas MakeCanvas(int width, int height, Colour fill);

// Composites colour over the pixel with the given coverage (0 to 1); outside the canvas, nothing.
void Blend(Canvas& canvas, int x, int y, Colour colour, float coverage);

// Lines of width (design units) through every polyline of the set, as one shape: where the lines
// cross, the coverage is the larger, never the sum. A glow of the given radius (design units, 0 for
// none) and strength spreads around the lines in glowColour, under them.
void Stroke(Canvas& canvas, const Frame& frame, const std::vector<Polyline>& lines, float width,
            Colour colour, float glowRadius, float glowStrength, Colour glowColour);

// A round soft dot centred on a design point, radius in design units.
void Dot(Canvas& canvas, const Frame& frame, Point centre, float radius, Colour colour);

// Info points into Data: a loaded font stays where it was loaded.
struct Font {
  std::vector<unsigned char> Data;  // the whole font file
  stbtt_fontinfo Info;
};

bool LoadFont(const std::string& path, Font& font);

// The advance of the text at the given height (design units, ascent to descent), for centring.
float TextWidth(const Font& font, const std::string& text, float height, float spacing);

// Filled text with its baseline starting at a design point; spacing adds design units between
// letters.
void FillText(Canvas& canvas, const Frame& frame, const Font& font, const std::string& text,
              Point baseline, float height, float spacing, Colour colour);

// The outlines of each letter of text as polylines in design units, one set per letter, for Stroke.
std::vector<std::vector<Polyline>> LetterOutlines(const Font& font, const std::string& text,
                                                  Point baseline, float height, float spacing);

// A finished picture: 8-bit RGBA, top row first, as a GFX file holds it.
struct Image {
  int Width;   // pixels
  int Height;  // pixels
  std::vector<std::uint8_t> Pixels;
};

// Each channel rounded to the nearest of 256 levels.
Image ToImage(const Canvas& canvas);

}  // namespace tRaster
