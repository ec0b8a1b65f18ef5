// What the two views put on the screen, read back from a real GL context made by InitGL on the
// game window (Mesa under X). The time of day is the test's, so the alien frame is too.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/mDrawing.h"
#include "graphics/mGL.h"
#include "tests/graphics/GLWindow.h"
#include "tests/graphics/GfxFiles.h"
#include "tests/graphics/ScriptedSystem.h"
#include "tests/support/World.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace {

using glwindow::AtField;
using glwindow::Near;
using glwindow::Rgb;

constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Orange{255, 204, 0};

// The sprite sheet: 64 x 64 texels, 4 x 4 cells of 16. Each cell has its own colour; its top
// half is opaque and its bottom half half transparent.
constexpr int SheetSide = 64;
constexpr int CellSide = 16;
constexpr int HalfAlpha = 128;

Rgb CellColour(int column, int row) { return {40 + column * 60, 40 + row * 60, 220}; }

gfxtest::Bytes SpriteSheet() {
  gfxtest::Bytes pixels;
  for (int y = 0; y < SheetSide; ++y) {
    for (int x = 0; x < SheetSide; ++x) {
      const Rgb c = CellColour(x / CellSide, y / CellSide);
      pixels.insert(pixels.end(), {std::uint8_t(c.R), std::uint8_t(c.G), std::uint8_t(c.B),
                                   std::uint8_t(y % CellSide < CellSide / 2 ? 255 : HalfAlpha)});
    }
  }
  return pixels;
}

Rgb Blended(const Rgb& c, int alpha) {
  const auto over = [alpha](int v) { return int(std::lround(v * alpha / 255.0)); };
  return {over(c.R), over(c.G), over(c.B)};
}

class Pixels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    glwindow::Open();
    const std::string sheet =
        gfxtest::WriteScratch("sheet.gfx", gfxtest::GfxFile(SheetSide, SheetSide, SpriteSheet()));
    mGL::LoadTexture(sheet, 1, GL_NEAREST);
    SheetId = mGL::Textures[1].TextureId;
    // The title picture: 4 x 2 texels, every one its own colour.
    const std::string title =
        gfxtest::WriteScratch("title.gfx", gfxtest::GfxFile(4, 2, TitleTexels()));
    mGL::LoadTexture(title, 0, GL_NEAREST);
    TitleId = mGL::Textures[0].TextureId;
  }

  static gfxtest::Bytes TitleTexels() {
    gfxtest::Bytes pixels;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x)
        pixels.insert(pixels.end(),
                      {std::uint8_t(60 * x + 30), std::uint8_t(200 * y + 20), 90, 255});
    }
    return pixels;
  }

  void SetUp() override {
    mGL::Textures[0].TextureId = TitleId;
    mGL::Textures[1].TextureId = SheetId;
    support::RestoreWorld(support::WorldState{});  // empty tables, the ship at rest at the origin
    scripted::TimeOfDay = 0.0;
  }

  // One frame as Main draws it: cleared, then one view.
  static std::vector<std::uint8_t> Game() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mDrawing::DrawGame();
    return glwindow::ReadFrame();
  }

  static std::vector<std::uint8_t> Title() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mDrawing::DrawTitle();
    return glwindow::ReadFrame();
  }

  static int SheetId;
  static int TitleId;
};

int Pixels::SheetId = 0;
int Pixels::TitleId = 0;

struct NoseCase {
  float Angle;  // radians
  double DX;    // the direction the nose points, on screen
  double DY;
};

void PrintTo(const NoseCase& c, std::ostream* out) { *out << "angle " << c.Angle; }

class ShipNose : public Pixels, public testing::WithParamInterface<NoseCase> {};

// The nose lies 20 pixels from the ship along the heading: white a little short of it, black a
// little beyond it and on the far side of the ship.
TEST_P(ShipNose, PointsAlongTheHeading) {
  mUnit::PlayerX = 40.0f;
  mUnit::PlayerY = -60.0f;
  mUnit::PlayerAngle = GetParam().Angle;
  const auto frame = Game();
  const double x = 40.5, y = -59.5;  // the centre of the ship's pixel
  const double dx = GetParam().DX, dy = GetParam().DY;
  EXPECT_EQ(AtField(frame, x + 18 * dx, y + 18 * dy), White);
  EXPECT_EQ(AtField(frame, x + 23 * dx, y + 23 * dy), Black);
  EXPECT_EQ(AtField(frame, x - 12 * dx, y - 12 * dy), Black);
  // Sideways, the wing tips lie 10 to either side and 5 back.
  EXPECT_EQ(AtField(frame, x - 10 * dy - 4 * dx, y + 10 * dx - 4 * dy), White);
  EXPECT_EQ(AtField(frame, x + 10 * dy - 4 * dx, y - 10 * dx - 4 * dy), White);
}

INSTANTIATE_TEST_SUITE_P(Headings, ShipNose,
                         testing::Values(NoseCase{0.0f, 0.0, 1.0}, NoseCase{1.5707964f, -1.0, 0.0},
                                         NoseCase{3.1415927f, 0.0, -1.0}));

// Only the outline is drawn: the ship's inside and everything off it stay black.
TEST_F(Pixels, EmptyTablesDrawOnlyTheShip) {
  const auto frame = Game();
  int white = 0, other = 0;
  for (int y = 0; y < glwindow::Side; ++y) {
    for (int x = 0; x < glwindow::Side; ++x) {
      const Rgb c = glwindow::At(frame, x, y);
      if (c == White) {
        ++white;
        EXPECT_LT(std::abs(x - 256), 13);
        EXPECT_LT(std::abs(y - 256), 23);
      } else if (c != Black) {
        ++other;
      }
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_EQ(AtField(frame, 0.5, 8.5), Black);
  EXPECT_EQ(other, 0) << "edges of a 3-pixel line are not blended";
}

TEST_F(Pixels, ParticleColourFollowsItsLife) {
  mUnit::PlayerX = -200.0f;
  mParticle::ParticleCount = 2;
  mParticle::Particles[1] = {100.5f, 100.5f, 5.0f, 5.0f, 1.0f};
  mParticle::Particles[2] = {-100.5f, 50.5f, 5.0f, 5.0f, 0.5f};
  const auto frame = Game();
  EXPECT_PRED3(Near, AtField(frame, 100.5, 100.5), (Rgb{255, 255, 128}), 1);
  EXPECT_PRED3(Near, AtField(frame, 101.5, 99.5), (Rgb{255, 255, 128}), 1);
  EXPECT_PRED3(Near, AtField(frame, -100.5, 50.5), (Rgb{128, 64, 16}), 1);
  // Three pixels across, no more.
  EXPECT_EQ(AtField(frame, 102.5, 100.5), Black);
  EXPECT_EQ(AtField(frame, 98.5, 100.5), Black);
}

TEST_F(Pixels, BulletsAreSixPixelOrangePoints) {
  mUnit::BulletCount = 2;
  mUnit::Bullets[1] = {-100.0f, 0.0f, 100.0f, 0.0f, 3.0f};
  mUnit::Bullets[2] = {150.0f, 0.0f, -120.0f, 0.0f, 3.0f};
  const auto frame = Game();
  for (const auto& bullet : {mUnit::Bullets[1], mUnit::Bullets[2]}) {
    int orange = 0, minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (int dy = -10; dy < 10; ++dy) {
      for (int dx = -10; dx < 10; ++dx) {
        if (AtField(frame, double(bullet.X) + dx + 0.5, double(bullet.Y) + dy + 0.5) != Orange)
          continue;
        ++orange;
        minX = std::min(minX, dx), maxX = std::max(maxX, dx);
        minY = std::min(minY, dy), maxY = std::max(maxY, dy);
      }
    }
    EXPECT_EQ(orange, 36);
    EXPECT_EQ(minX, -3);
    EXPECT_EQ(maxX, 2);
    EXPECT_EQ(minY, -3);
    EXPECT_EQ(maxY, 2);
  }
}

// Later layers cover earlier ones: a bullet over a particle, an alien over the bullet.
TEST_F(Pixels, LayersStackShipParticlesBulletsAliens) {
  mParticle::ParticleCount = 1;
  mParticle::Particles[1] = {0.5f, 10.5f, 0.0f, 0.0f, 1.0f};
  mUnit::BulletCount = 2;
  mUnit::Bullets[1] = {0.5f, 0.0f, 10.5f, 0.0f, 1.0f};
  mUnit::Bullets[2] = {-150.0f, 0.0f, -150.0f, 0.0f, 1.0f};
  mUnit::AlienCount = 1;
  mUnit::Aliens[1] = {0, -150.0f, -150.0f, 500};
  const auto frame = Game();
  EXPECT_EQ(AtField(frame, 0.5, 10.5), Orange);
  EXPECT_EQ(AtField(frame, -150.5, -150.5 - 4), CellColour(0, 0));
}

struct PlaceCase {
  float X;  // the alien's centre
  float Y;
  int Left;  // the quad's corner: the centre less 16, an exact half rounded to the even neighbour
  int Top;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << "alien at " << c.X << ", " << c.Y; }

class AlienPlace : public Pixels, public testing::WithParamInterface<PlaceCase> {};

// A 32 x 32 quad whose top-left pixel is (Left, Top), the top half of its cell opaque and the
// bottom half blended, nothing drawn a pixel outside it.
TEST_P(AlienPlace, IsA32By32QuadAtItsRoundedPosition) {
  const PlaceCase& c = GetParam();
  mUnit::AlienCount = 1;
  mUnit::Aliens[1] = {3, c.X, c.Y, 650};
  const auto frame = Game();
  const Rgb top = CellColour(0, 3);
  const double left = c.Left + 0.5, high = c.Top + 0.5;  // centres of the corner pixel
  EXPECT_EQ(AtField(frame, left, high), top);
  EXPECT_EQ(AtField(frame, left + 31, high), top);
  EXPECT_EQ(AtField(frame, left - 1, high), Black);
  EXPECT_EQ(AtField(frame, left + 32, high), Black);
  EXPECT_EQ(AtField(frame, left + 16, high - 1), Black);
  EXPECT_PRED3(Near, AtField(frame, left, high + 31), Blended(top, HalfAlpha), 1);
  EXPECT_EQ(AtField(frame, left, high + 32), Black);
}

// Each half is chosen where some other rounding parts from halves to even: 84.5 and -66.5
// (away from zero, or down), 85.5 and -65.5 (toward zero), -115.5 and 33.5 (toward zero),
// -116.5 and 34.5 (away from zero, or down).
INSTANTIATE_TEST_SUITE_P(Halves, AlienPlace,
                         testing::Values(PlaceCase{100.5f, -50.5f, 84, -66},
                                         PlaceCase{101.5f, -49.5f, 86, -66},
                                         PlaceCase{-99.5f, 49.5f, -116, 34},
                                         PlaceCase{-100.5f, 50.5f, -116, 34}));

struct CellCase {
  int Kind;
  double TimeOfDay;  // seconds
  int Frame;         // the column it must show
};

void PrintTo(const CellCase& c, std::ostream* out) {
  *out << "kind " << c.Kind << " at " << c.TimeOfDay;
}

class AlienCell : public Pixels, public testing::WithParamInterface<CellCase> {};

// The row is the kind, the column the frame; the frame is T x 3.2 rounded, halves to even,
// modulo 2. The cell's top half is opaque, its bottom half blends at half alpha over black.
TEST_P(AlienCell, ShowsTheCellOfItsKindAndFrame) {
  scripted::TimeOfDay = GetParam().TimeOfDay;
  mUnit::AlienCount = 1;
  mUnit::Aliens[1] = {GetParam().Kind, -100.0f, 120.0f, 500};
  const auto frame = Game();
  const Rgb cell = CellColour(GetParam().Frame, GetParam().Kind);
  EXPECT_EQ(AtField(frame, -115.5, 104.5), cell);
  EXPECT_EQ(AtField(frame, -84.5, 119.5), cell);
  EXPECT_PRED3(Near, AtField(frame, -115.5, 120.5), Blended(cell, HalfAlpha), 1);
  EXPECT_PRED3(Near, AtField(frame, -84.5, 135.5), Blended(cell, HalfAlpha), 1);
}

INSTANTIATE_TEST_SUITE_P(KindsAndFrames, AlienCell,
                         testing::Values(CellCase{0, 0.0, 0}, CellCase{2, 0.3125, 1},
                                         CellCase{1, 0.15625, 0}, CellCase{3, 0.46875, 0},
                                         CellCase{2, 0.5, 0}, CellCase{1, 43200.3125, 1},
                                         CellCase{0, 86399.6, 1}));

// The whole viewport shows the whole picture, its first row at the top.
TEST_F(Pixels, TitleCoversTheWindowFirstRowAtTheTop) {
  const auto frame = Title();
  const auto texel = [](int x, int y) { return Rgb{60 * x + 30, 200 * y + 20, 90}; };
  EXPECT_EQ(glwindow::At(frame, 0, 0), texel(0, 0));
  EXPECT_EQ(glwindow::At(frame, 511, 0), texel(3, 0));
  EXPECT_EQ(glwindow::At(frame, 0, 511), texel(0, 1));
  EXPECT_EQ(glwindow::At(frame, 511, 511), texel(3, 1));
  EXPECT_EQ(glwindow::At(frame, 130, 250), texel(1, 0));
  EXPECT_EQ(glwindow::At(frame, 260, 260), texel(2, 1));
}

TEST_F(Pixels, WithoutTexturesTitleIsWhite) {
  mGL::Textures[0].TextureId = 0;
  const auto frame = Title();
  for (const auto& [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {256, 256}}) {
    EXPECT_EQ(glwindow::At(frame, x, y), White);
  }
}

TEST_F(Pixels, WithoutTexturesAliensAreWhiteSquares) {
  mGL::Textures[1].TextureId = 0;
  mUnit::AlienCount = 1;
  mUnit::Aliens[1] = {2, 150.0f, 150.0f, 600};
  const auto frame = Game();
  EXPECT_EQ(AtField(frame, 134.5, 134.5), White);
  EXPECT_EQ(AtField(frame, 165.5, 165.5), White);
  EXPECT_EQ(AtField(frame, 133.5, 150.5), Black);
  EXPECT_EQ(AtField(frame, 166.5, 150.5), Black);
}

// The title after a game: DrawGame left texturing on, so the title is textured again.
TEST_F(Pixels, TitleAfterAGameFrameIsTextured) {
  Game();
  const auto frame = Title();
  EXPECT_EQ(glwindow::At(frame, 0, 0), (Rgb{30, 20, 90}));
}

// What InitGL sets, and what DrawGame leaves for the title view that may follow it.
TEST_F(Pixels, StateThatInitGLSetsAndTheViewsLeave) {
  GLfloat clear[4] = {1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
  GLint value = 0;
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
  EXPECT_EQ(value, GL_ALWAYS);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_MODULATE);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  Game();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites, GL_FALSE);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, SheetId);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 6.0f);
  glGetFloatv(GL_LINE_WIDTH, &size);
  EXPECT_EQ(size, 3.0f);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
  GLfloat modelview[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

  Title();
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, TitleId);
}

}  // namespace
