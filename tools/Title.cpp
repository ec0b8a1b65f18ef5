// The title picture. It is composed on a 512-unit square, the window the player sees, and painted
// onto the 1024 by 768 canvas through a frame that widens it 2 to 1 across and 1.5 to 1 down, so
// that the game's squeeze back onto the square window restores its proportions.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/Pictures.h"
#include "tools/Synth.h"

namespace tPictures {

namespace {

using tRaster::Colour;
using tRaster::Point;
using tRaster::Polyline;

constexpr float Square = 512.0f;  // design units across and down: the window
constexpr tRaster::Frame Design{TitleWidth / Square, TitleHeight / Square, 0.0f, 0.0f};
constexpr int StarCount = 260;
constexpr Colour White{1, 1, 1, 1};
constexpr Colour Glow{0.35f, 0.75f, 1.0f, 1};
constexpr Colour Dim{0.62f, 0.68f, 0.8f, 1};

// Smooth noise in 0 to 1 over the plane, for the faint clouds behind the stars.
float Lattice(int x, int y) {
  // Unsigned arithmetic wraps, so negative coordinates hash as well. A grid point gives the same
  // value each time, which lets neighbouring cells meet without a seam.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Smooth(float x, float y) {
  // Floor, not a plain cast, keeps the fractions in 0 to 1 for negative coordinates too.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // Easing flattens the slope at the cell edges, so the grid does not show as creases.
  fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
  float top = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * fx;
  float bottom = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

float Clouds(float x, float y) {
  // The cells are 140, 70 and 35 units wide with weights 0.55, 0.275 and 0.1375, so the sum
  // reaches at most 0.9625.
  float sum = 0.0f, amplitude = 0.55f, scale = 1.0f / 140.0f;
  for (int octave = 0; octave < 3; ++octave) {
    sum += amplitude * Smooth(x * scale, y * scale);
    amplitude *= 0.5f, scale *= 2.0f;
  }
  return sum;
}

void Sky(tRaster::Canvas& canvas) {
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = 0; x < canvas.Width; ++x) {
      // Samples at the pixel's centre, turned back into design units, so the clouds are not
      // stretched by the canvas's wider shape.
      float dx = (static_cast<float>(x) + 0.5f) / Design.ScaleX,
            dy = (static_cast<float>(y) + 0.5f) / Design.ScaleY;
      float depth = dy / Square;
      // Noise below 0.45 leaves clear sky; the strongest cloud adds about 0.11.
      float cloud = std::max(0.0f, Clouds(dx, dy) - 0.45f) * 0.22f;
      // A soft diagonal band that brightens the clouds, centred on x = 180 at the top and about
      // 487 at the bottom.
      float band = std::exp(-std::pow((dx - dy * 0.6f - 180.0f) / 140.0f, 2.0f));
      Colour& c = canvas.Pixels[static_cast<size_t>(y) * canvas.Width + x];
      c = {0.015f + 0.02f * (1 - depth) + cloud * (0.5f + 0.5f * band),
           0.015f + 0.01f * (1 - depth) + cloud * 0.35f,
           0.04f + 0.05f * (1 - depth) + cloud * (0.6f + 0.5f * band), 1.0f};
    }
}

void Stars(tRaster::Canvas& canvas) {
  tSynth::Noise noise{0x51A2F1E1u};
  // Each star draws x, y, brightness and tint in that order from one fixed sequence. An extra
  // draw, or a change of order, moves the stars that follow.
  auto uniform = [&] { return static_cast<float>(0.5 * (tSynth::NextNoise(noise) + 1.0)); };
  for (int i = 0; i < StarCount; ++i) {
    Point p{uniform() * Square, uniform() * Square};
    // Cubing favours faint stars: a draw of 0.5 gives a brightness of only about 0.34.
    float bright = 0.25f + 0.75f * std::pow(uniform(), 3.0f);
    float tint = uniform();
    Colour c{bright * (tint > 0.8f ? 1.0f : 0.85f), bright * 0.9f,
             bright * (tint < 0.3f ? 0.75f : 1.0f), 1.0f};
    tRaster::Dot(canvas, Design, p, 0.45f + 0.7f * bright, c);
    // About one star in ten is bright enough for the cross of rays.
    if (bright > 0.8f) {
      float arm = 5.0f * bright;
      tRaster::Stroke(canvas, Design,
                      {{{p.X - arm, p.Y}, {p.X + arm, p.Y}}, {{p.X, p.Y - arm}, {p.X, p.Y + arm}}},
                      0.5f, {c.R, c.G, c.B, 0.6f}, 2.0f, 0.25f, c);
    }
  }
}

// The player's ship as the game draws it, its nose up, sparks trailing from its engine.
void Ship(tRaster::Canvas& canvas, Point centre, float size) {
  // The last point repeats the first to close the outline. Ship units have y up, so the loop below
  // flips it: at size 13 the nose is 26 units above the centre and the wing tips 6.5 below.
  const Point outline[5] = {{-1, -0.5f}, {0, 2}, {1, -0.5f}, {0, 0}, {-1, -0.5f}};
  Polyline line;
  for (Point p : outline) line.push_back({centre.X + p.X * size, centre.Y - p.Y * size});
  tRaster::Stroke(canvas, Design, {line}, 2.2f, White, 5.0f, 0.3f, Glow);
  tSynth::Noise noise{0x7E57A11u};
  for (int i = 0; i < 30; ++i) {
    // Life falls from 1 to 1/30 along the trail, and as it falls the sparks spread sideways and
    // sit further below the ship.
    float life = 1.0f - static_cast<float>(i) / 30.0f;
    float drift = static_cast<float>(tSynth::NextNoise(noise)) * (1.0f - life) * 10.0f;
    Point p{centre.X + drift, centre.Y + 5.0f + (1.0f - life) * 40.0f +
                                  static_cast<float>(tSynth::NextNoise(noise)) * 2.0f};
    float heat = std::sqrt(life);
    // Rising powers of heat make green and blue die out before red, so the trail cools from pale
    // yellow to dark red.
    tRaster::Dot(canvas, Design, p, 2.0f, {heat, heat * heat, heat * heat * heat / 2, 1.0f});
  }
}

void Centred(tRaster::Canvas& canvas, const tRaster::Font& font, const std::string& text,
             float baseline, float height, float spacing, Colour colour) {
  // Measured with the same height and spacing as the drawing below, or the text would sit off
  // centre.
  float width = tRaster::TextWidth(font, text, height, spacing);
  tRaster::FillText(canvas, Design, font, text, {0.5f * (Square - width), baseline}, height,
                    spacing, colour);
}

Polyline RoundedBox(float x0, float y0, float x1, float y1, float r) {
  Polyline box;
  // Each row is a corner's centre and its starting angle in units of pi. With y down, -0.5 points
  // up, so the path runs clockwise on the picture from the top right corner.
  const float corners[4][3] = {{x1 - r, y0 + r, -0.5f},
                               {x1 - r, y1 - r, 0.0f},
                               {x0 + r, y1 - r, 0.5f},
                               {x0 + r, y0 + r, 1.0f}};
  for (const auto& c : corners)
    for (int k = 0; k <= 6; ++k) {
      float a = static_cast<float>(tSynth::Pi) * (c[2] + 0.5f * static_cast<float>(k) / 6.0f);
      box.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
    }
  // Closes the path with the top edge; the other straight sides come from joining one corner's
  // last point to the next one's first.
  box.push_back(box.front());
  return box;
}

// A key cap with its name, its right edge at right; returns its left edge.
float Key(tRaster::Canvas& canvas, const tRaster::Font& font, const std::string& name, float right,
          float baseline) {
  constexpr float TextHeight = 15.0f, Pad = 8.0f;
  float width = tRaster::TextWidth(font, name, TextHeight, 0.5f) + 2 * Pad;
  float left = right - width;
  // The cap reaches 16 units above the baseline and 6 below, 22 in all, which leaves 10 between
  // caps in rows 32 apart.
  tRaster::Stroke(canvas, Design,
                  {RoundedBox(left, baseline - 16.0f, right, baseline + 6.0f, 4.0f)}, 1.4f, Dim,
                  0.0f, 0.0f, Dim);
  tRaster::FillText(canvas, Design, font, name, {left + Pad, baseline}, TextHeight, 0.5f, White);
  return left;
}

void Controls(tRaster::Canvas& canvas, const tRaster::Font& font) {
  constexpr float Column = 262.0f, Top = 382.0f, Row = 32.0f;
  struct Line {
    const char* Keys[2];
    const char* Action;
  };
  const Line lines[3] = {
      {{"Right", "Left"}, "turn"}, {{"Up", nullptr}, "thrust"}, {{"Ctrl", nullptr}, "fire"}};
  for (int i = 0; i < 3; ++i) {
    float baseline = Top + Row * static_cast<float>(i);
    float right = Column - 10.0f;
    // Keys are laid from right to left, each ending 6 units before the last one's left edge, so
    // "Right", listed first, stands to the right of "Left". A null entry takes no room.
    for (const char* key : lines[i].Keys)
      if (key) right = Key(canvas, font, key, right, baseline) - 6.0f;
    tRaster::FillText(canvas, Design, font, lines[i].Action, {Column + 10.0f, baseline}, 17.0f,
                      0.5f, Dim);
  }
}

void Aliens(tRaster::Canvas& canvas) {
  tRaster::Image sheet = MakeAliens();
  const Point places[Kinds] = {{70, 248}, {442, 220}, {112, 308}, {404, 292}};
  for (int kind = 0; kind < Kinds; ++kind) {
    // The places are the aliens' centres; this is the cell's top left corner.
    Point at{places[kind].X - CellSize / 2.0f, places[kind].Y - CellSize / 2.0f};
    int x0 = static_cast<int>(at.X * Design.ScaleX), y0 = static_cast<int>(at.Y * Design.ScaleY);
    int x1 = static_cast<int>((at.X + CellSize) * Design.ScaleX),
        y1 = static_cast<int>((at.Y + CellSize) * Design.ScaleY);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Takes the nearest sheet pixel. Across, canvas columns 0 and 1 both read column 0; down,
        // rows 0, 1 and 2 read 0, 1 and 1. The clamp keeps a rounded edge from reading into a
        // neighbouring cell.
        int u = std::clamp(static_cast<int>((static_cast<float>(x - x0) + 0.5f) / Design.ScaleX), 0,
                           CellSize - 1);
        int v = std::clamp(static_cast<int>((static_cast<float>(y - y0) + 0.5f) / Design.ScaleY), 0,
                           CellSize - 1);
        // The kinds are stacked down the sheet, one cell each, at four bytes a pixel.
        size_t i = 4 * (static_cast<size_t>(kind * CellSize + v) * sheet.Width + u);
        const std::uint8_t* p = &sheet.Pixels[i];
        tRaster::Blend(canvas, x, y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f},
                       p[3] / 255.0f);
      }
  }
}

}  // namespace

// The order is back to front: Sky overwrites every pixel, so it must come first, and the stars
// must come before the lettering, aliens and ship that cover them.
tRaster::Image MakeTitle(const tRaster::Font& font) {
  tRaster::Canvas canvas = tRaster::MakeCanvas(TitleWidth, TitleHeight, {0, 0, 0, 1});
  Sky(canvas);
  Stars(canvas);
  constexpr float NameHeight = 84.0f, NameSpacing = 4.0f, NameBaseline = 142.0f;
  const std::string name = "VEXMOOR";
  float width = tRaster::TextWidth(font, name, NameHeight, NameSpacing);
  // The name is stroked letter by letter as glowing outlines, while the other texts are filled.
  for (const auto& letter : tRaster::LetterOutlines(
           font, name, {0.5f * (Square - width), NameBaseline}, NameHeight, NameSpacing))
    tRaster::Stroke(canvas, Design, letter, 2.2f, White, 7.0f, 0.35f, Glow);
  const float rule = NameBaseline + 22.0f;
  tRaster::Stroke(canvas, Design, {{{96.0f, rule}, {416.0f, rule}}}, 1.2f, Dim, 4.0f, 0.2f, Glow);
  Aliens(canvas);
  Ship(canvas, {256.0f, 238.0f}, 13.0f);
  Centred(canvas, font, "Click to start", 336.0f, 26.0f, 1.0f, White);
  Controls(canvas, font);
  return tRaster::ToImage(canvas);
}

}  // namespace tPictures
