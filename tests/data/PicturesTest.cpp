// The pictures the build made, read through the game's own GFX reader.
#include <gtest/gtest.h>

#include <string>

#include "graphics/GfxFile.h"

namespace {

// Side of one alien cell in pixels; a sheet of 128 x 128 holds 4 rows of 4.
constexpr int Cell = 32;

// A failed read is recorded but does not stop the test, so callers assert the picture's size
// before they index its pixels.
mGL::GfxImage Load(const char* name) {
  mGL::GfxImage image{};
  EXPECT_TRUE(mGL::ReadGfx(std::string(VEXMOOR_DATA_DIR) + "/" + name, image)) << name;
  return image;
}

// Points at a pixel's four bytes, alpha last, in rows from y = 0. There is no range check, and the
// pointer lasts only as long as the image's pixels. In a sheet 128 wide, (1, 2) starts at byte 4 *
// 257 = 1028.
const std::uint8_t* At(const mGL::GfxImage& image, int x, int y) {
  return &image.Pixels[4 * (static_cast<size_t>(y) * image.Width + x)];
}

TEST(TitlePicture, IsAnOpaqueDarkPictureWithBrightLettering) {
  mGL::GfxImage title = Load("title.gfx");
  ASSERT_EQ(title.Width, 1024);
  ASSERT_EQ(title.Height, 768);
  long dark = 0, bright = 0;
  for (int y = 0; y < title.Height; ++y)
    for (int x = 0; x < title.Width; ++x) {
      const std::uint8_t* p = At(title, x, y);
      ASSERT_EQ(p[3], 255) << x << "," << y;
      // The sum runs from 0 to 765: below 90 the channels average under 30, and above 600 they
      // average over 200.
      int level = p[0] + p[1] + p[2];
      dark += level < 90;
      bright += level > 600;
    }
  // Of 786432 pixels, more than 629145 must be dark and more than 7864 bright.
  long all = static_cast<long>(title.Width) * title.Height;
  EXPECT_GT(dark, all * 8 / 10) << "the sky should be dark";
  EXPECT_GT(bright, all / 100) << "the name, the prompt and the controls should stand out in white";
}

TEST(AlienSheet, FourKindsOfTwoFramesOnATransparentSheet) {
  mGL::GfxImage sheet = Load("aliens.gfx");
  ASSERT_EQ(sheet.Width, 128);
  ASSERT_EQ(sheet.Height, 128);
  int opaque[4][4] = {};
  for (int y = 0; y < sheet.Height; ++y)
    for (int x = 0; x < sheet.Width; ++x) {
      const std::uint8_t* p = At(sheet, x, y);
      ASSERT_TRUE(p[3] == 0 || p[3] == 255)
          << "a soft edge at " << x << "," << y << " blurs under GL_NEAREST";
      // Counts by cell, row first: pixel (40, 70) adds to opaque[2][1]. The size checks above keep
      // both indices below 4.
      opaque[y / Cell][x / Cell] += p[3] == 255;
    }
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_EQ(opaque[kind][2] + opaque[kind][3], 0)
        << "kind " << kind << ": columns 2 and 3 are unused";
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_GT(opaque[kind][frame], 150) << "kind " << kind << " frame " << frame;
      // At most 767 of a cell's 1024 pixels may be opaque, so a filled block does not pass for an
      // alien.
      EXPECT_LT(opaque[kind][frame], Cell * Cell * 3 / 4) << "kind " << kind << " frame " << frame;
      // The low bit of corner picks left or right and the high bit top or bottom: corner 2 is x 0,
      // y 31 within the cell.
      for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(At(sheet, frame * Cell + (corner % 2) * (Cell - 1),
                     kind * Cell + (corner / 2) * (Cell - 1))[3],
                  0)
            << "kind " << kind << " frame " << frame << ": the background shows through";
    }
  }
}

// How many pixels of two cells differ in colour or cover.
int Differences(const mGL::GfxImage& sheet, int row1, int column1, int row2, int column2) {
  int count = 0;
  for (int y = 0; y < Cell; ++y)
    for (int x = 0; x < Cell; ++x) {
      const std::uint8_t* a = At(sheet, column1 * Cell + x, row1 * Cell + y);
      const std::uint8_t* b = At(sheet, column2 * Cell + x, row2 * Cell + y);
      // Two fully transparent pixels count as equal whatever colour they store, since that colour
      // is not seen.
      bool bothClear = a[3] == 0 && b[3] == 0;
      count += !bothClear && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3]);
    }
  return count;
}

TEST(AlienSheet, EachKindMovesAndNoTwoKindsLookAlike) {
  mGL::GfxImage sheet = Load("aliens.gfx");
  ASSERT_EQ(sheet.Width, 128);
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_GE(Differences(sheet, kind, 0, kind, 1), 8)
        << "kind " << kind << " needs a visible animation";
    // Starting at kind + 1 compares each pair once, six in all, by their first frames.
    for (int other = kind + 1; other < 4; ++other)
      EXPECT_GT(Differences(sheet, kind, 0, other, 0), 200) << "kinds " << kind << " and " << other;
  }
}

}  // namespace
