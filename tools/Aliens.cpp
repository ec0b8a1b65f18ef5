// The alien sheet: four kinds, each a pixel-art sprite of two frames, painted pixel by pixel from
// simple shapes and mirrored about the sprite's middle. A darker rim is added round every shape so
// that the sprites read against the black field.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/Pictures.h"

namespace tPictures {

namespace {

using tRaster::Colour;

constexpr Colour Clear{0, 0, 0, 0};
constexpr float Middle = 15.5f;    // the mirror line of a cell, in pixels from its left edge
constexpr float RimShade = 0.45f;  // the rim is the neighbouring colour darkened to this much

struct Sprite {
  std::array<Colour, CellSize * CellSize> Pixels;
};

Colour Shade(Colour c, float k) {
  return {std::min(1.0f, c.R * k), std::min(1.0f, c.G * k), std::min(1.0f, c.B * k), 1.0f};
}

bool Solid(const Sprite& s, int x, int y) {
  return x >= 0 && y >= 0 && x < CellSize && y < CellSize && s.Pixels[y * CellSize + x].A > 0.0f;
}

void Put(Sprite& s, int x, int y, Colour c) {
  if (x >= 0 && y >= 0 && x < CellSize && y < CellSize) s.Pixels[y * CellSize + x] = c;
}

// Paints colour(x, y) wherever inside(dx, y) holds, dx being the distance from the mirror line.
template <typename Inside, typename Paint>
void Fill(Sprite& s, Inside inside, Paint paint) {
  for (int y = 0; y < CellSize; ++y)
    for (int x = 0; x < CellSize; ++x) {
      float dx = std::fabs(static_cast<float>(x) - Middle);
      if (inside(dx, static_cast<float>(y))) Put(s, x, y, paint(x, y));
    }
}

bool InEllipse(float dx, float y, float rx, float cy, float ry) {
  float u = dx / rx, v = (y - cy) / ry;
  return u * u + v * v <= 1.0f;
}

// A mirrored pair of lines two pixels thick from (dx0, y0) to (dx1, y1).
void Limb(Sprite& s, float dx0, float y0, float dx1, float y1, Colour c) {
  for (int i = 0; i <= 32; ++i) {
    float t = static_cast<float>(i) / 32.0f;
    float dx = dx0 + (dx1 - dx0) * t, y = y0 + (y1 - y0) * t;
    int row = static_cast<int>(std::lround(y));
    int right = static_cast<int>(std::lround(Middle + dx));
    int left = static_cast<int>(std::lround(Middle - dx));
    Put(s, right, row, c), Put(s, right + 1, row, c);
    Put(s, left, row, c), Put(s, left - 1, row, c);
  }
}

// Lighter at the top, darker at the bottom, between rows top and bottom.
Colour Lit(Colour c, int y, float top, float bottom) {
  float t = std::clamp((static_cast<float>(y) - top) / (bottom - top), 0.0f, 1.0f);
  return Shade(c, 1.25f - 0.6f * t);
}

void AddRim(Sprite& s) {
  Sprite before = s;
  for (int y = 0; y < CellSize; ++y)
    for (int x = 0; x < CellSize; ++x) {
      if (Solid(before, x, y)) continue;
      const int near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : near)
        if (Solid(before, n[0], n[1])) {
          Put(s, x, y, Shade(before.Pixels[n[1] * CellSize + n[0]], RimShade));
          break;
        }
    }
}

// Kind 0, the common chaser: a green saucer whose rim lights chase round and whose beacon blinks.
void Saucer(Sprite& s, int frame) {
  const Colour hull{0.35f, 0.85f, 0.35f, 1}, glass{0.55f, 0.9f, 1.0f, 1},
      keel{0.3f, 0.45f, 0.4f, 1};
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 6.5f, 21.0f, 3.0f) && y >= 20.0f; },
      [&](int, int y) { return Lit(keel, y, 19, 24); });
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 14.6f, 17.0f, 4.6f); },
      [&](int, int y) { return Lit(hull, y, 12, 22); });
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 7.5f, 13.5f, 7.5f) && y <= 13.0f; },
      [&](int, int y) { return Lit(glass, y, 6, 14); });
  Put(s, 12, 8, {0.95f, 1, 1, 1}), Put(s, 12, 9, {0.95f, 1, 1, 1}), Put(s, 13, 8, {0.95f, 1, 1, 1});
  const int lights[5] = {4, 9, 15, 21, 26};
  for (int i = 0; i < 5; ++i) {
    bool lit = (i + frame) % 2 == 0;
    Colour c = lit ? Colour{1.0f, 0.95f, 0.45f, 1} : Colour{0.12f, 0.3f, 0.14f, 1};
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) Put(s, lights[i] + dx, 17 + dy, c);
  }
  for (int y = 3; y <= 5; ++y) Put(s, 15, y, keel), Put(s, 16, y, keel);
  Colour beacon = frame == 0 ? Colour{1.0f, 0.3f, 0.25f, 1} : Colour{0.5f, 0.15f, 0.15f, 1};
  Put(s, 15, 2, beacon), Put(s, 16, 2, beacon);
}

// Kind 1, the fast one: a red dart that beats its swept wings, its exhaust flickering.
void Dart(Sprite& s, int frame) {
  const Colour body{0.95f, 0.28f, 0.22f, 1}, wing{0.75f, 0.18f, 0.4f, 1},
      eye{1.0f, 0.95f, 0.35f, 1};
  // The wing's upper and lower edge rise from the body (dx 3) to the tip (dx 14.5), up or down.
  float tipTop = frame == 0 ? 3.0f : 16.0f, tipBottom = frame == 0 ? 9.0f : 24.0f;
  Fill(
      s,
      [&](float dx, float y) {
        if (dx < 3.0f || dx > 13.6f) return false;
        float t = (dx - 3.0f) / 10.6f;
        return y >= 11.0f + (tipTop - 11.0f) * t && y <= 20.0f + (tipBottom - 20.0f) * t;
      },
      [&](int x, int y) {
        float dx = std::fabs(static_cast<float>(x) - Middle);
        return dx > 8.5f && dx < 10.0f ? Shade(wing, 1.35f) : Lit(wing, y, 4, 24);
      });
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 4.2f, 15.0f, 10.5f); },
      [&](int, int y) { return Lit(body, y, 5, 25); });
  Put(s, 14, 11, eye), Put(s, 14, 12, eye), Put(s, 17, 11, eye), Put(s, 17, 12, eye);
  int flame = frame == 0 ? 5 : 2;
  for (int i = 0; i < flame; ++i) {
    Colour c = i < 2 ? Colour{1.0f, 0.85f, 0.3f, 1} : Colour{1.0f, 0.5f, 0.15f, 1};
    Put(s, 15, 26 + i, c), Put(s, 16, 26 + i, c);
  }
}

// Kind 2, the one that reads the ship's course: a violet jelly with one great eye that glances
// from side to side as its tentacles wave.
void Seer(Sprite& s, int frame) {
  const Colour skin{0.62f, 0.38f, 0.98f, 1}, arm{0.5f, 0.3f, 0.85f, 1}, tip{1.0f, 0.55f, 0.85f, 1};
  float phase = frame == 0 ? 0.0f : 3.14159f;
  const float bases[4] = {8.0f, 13.0f, 18.0f, 23.0f};
  for (int i = 0; i < 4; ++i)
    for (int y = 20; y <= 29; ++y) {
      float sway =
          1.6f * std::sin(0.75f * static_cast<float>(y) + phase + (i % 2 == 0 ? 0.0f : 1.6f));
      int x = static_cast<int>(std::lround(bases[i] + sway * static_cast<float>(y - 19) / 10.0f));
      Colour c = y >= 28 ? tip : Lit(arm, y, 19, 30);
      Put(s, x, y, c), Put(s, x + 1, y, c);
    }
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 11.0f, 13.5f, 10.0f) && y <= 21.0f; },
      [&](int, int y) { return Lit(skin, y, 4, 22); });
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 5.5f, 12.5f, 4.0f); },
      [](int, int) {
        return Colour{0.97f, 0.97f, 1.0f, 1};
      });
  int look = frame == 0 ? -2 : 2;
  for (int y = 11; y <= 14; ++y)
    for (int x = 15; x <= 16; ++x) Put(s, x + look, y, {0.2f, 0.05f, 0.3f, 1});
  Put(s, 15 + look, 11, {1, 1, 1, 1});
}

// Kind 3, the one that cuts across: an amber crab snapping its claws and treading its legs.
void Crab(Sprite& s, int frame) {
  const Colour shell{1.0f, 0.62f, 0.16f, 1}, claw{1.0f, 0.45f, 0.12f, 1},
      leg{0.8f, 0.42f, 0.12f, 1};
  float stride = frame == 0 ? 0.0f : 2.0f;
  Limb(s, 6.0f, 21.0f, 10.0f + stride, 27.0f, leg);
  Limb(s, 4.0f, 19.0f, 12.5f - stride, 24.0f, leg);
  Limb(s, 7.0f, 16.0f, 10.0f, 12.0f, leg);
  Fill(
      s, [](float dx, float y) { return InEllipse(dx, y, 9.5f, 18.5f, 6.0f); },
      [&](int, int y) { return Lit(shell, y, 12, 25); });
  // The claws: a round pincer whose mouth, a wedge opening upward and outward, gapes or shuts.
  float gape = frame == 0 ? 0.9f : 0.25f;
  Fill(
      s,
      [&](float dx, float y) {
        float u = dx - 11.0f, v = y - 9.5f;
        if (u * u + v * v > 3.5f * 3.5f) return false;
        float angle = std::atan2(-v, u);  // 0 outward, up is positive
        return !(angle > 0.6f - gape && angle < 0.6f + gape && u * u + v * v > 1.0f);
      },
      [&](int, int y) { return Lit(claw, y, 5, 14); });
  for (int y = 10; y <= 13; ++y) Put(s, 12, y, leg), Put(s, 19, y, leg);
  const Colour white{1, 1, 1, 1}, pupil{0.1f, 0.05f, 0.0f, 1};
  int look = frame == 0 ? 0 : 1;
  for (int x : {11, 12, 19, 20}) Put(s, x, 8, white), Put(s, x, 9, white);
  Put(s, 11 + look, 8, pupil), Put(s, 11 + look, 9, pupil), Put(s, 19 + look, 8, pupil),
      Put(s, 19 + look, 9, pupil);
}

// Each paints one frame of its kind on a clear sprite; the rim comes after.
void (*const Painters[Kinds])(Sprite&, int) = {Saucer, Dart, Seer, Crab};

}  // namespace

tRaster::Image MakeAliens() {
  constexpr int Side = CellSize * SheetCells;
  tRaster::Canvas sheet = tRaster::MakeCanvas(Side, Side, Clear);
  for (int kind = 0; kind < Kinds; ++kind)
    for (int frame = 0; frame < Frames; ++frame) {
      Sprite sprite{};
      sprite.Pixels.fill(Clear);
      Painters[kind](sprite, frame);
      AddRim(sprite);
      for (int y = 0; y < CellSize; ++y)
        for (int x = 0; x < CellSize; ++x)
          sheet.Pixels[static_cast<size_t>(kind * CellSize + y) * Side + frame * CellSize + x] =
              sprite.Pixels[y * CellSize + x];
    }
  return tRaster::ToImage(sheet);
}

}  // namespace tPictures
