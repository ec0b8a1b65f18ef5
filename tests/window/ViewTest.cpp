// Where the game's 512 x 512 window lies in the pixels it is drawn at: in a window of its own at
// one, one and a half or two pixels a pixel, and letterboxed on screens of every shape, with the
// viewport, the line widths and the mouse all placed the same way.
#include <gtest/gtest.h>

#include "platform/view.h"

namespace {

using os::view::Placement;
using os::view::Rect;

constexpr int Side = 512;  // the game's window, pixels

struct Case {
  const char* Name;
  Placement Placed;
  Rect Viewport;  // where the game's glViewport(0, 0, 512, 512) goes
  float Line;     // what a 3-pixel line is drawn at
  float MouseX;   // a drawable position from the top-left corner...
  float MouseY;
  float AreaX;  // ...in the game's window pixels
  float AreaY;
};

const Case Cases[] = {
    {"AWindowAtItsOwnPixels",
     os::view::Windowed(1.0f),
     {0, 0, 512, 512},
     3.0f,
     123.5f,
     7.25f,
     123.5f,
     7.25f},
    {"AWindowAt144Dpi",
     os::view::Windowed(1.5f),
     {0, 0, 768, 768},
     4.5f,
     768.0f,
     384.0f,
     512.0f,
     256.0f},
    {"AWindowOnADoubledOutput",
     os::view::Windowed(2.0f),
     {0, 0, 1024, 1024},
     6.0f,
     200.0f,
     1.0f,
     100.0f,
     0.5f},
    {"AnUnknownDensityIsOne",
     os::view::Windowed(0.0f),
     {0, 0, 512, 512},
     3.0f,
     10.0f,
     20.0f,
     10.0f,
     20.0f},
    {"A1024By768Screen",
     os::view::Letterboxed(1024, 768, Side, Side),
     {128, 0, 768, 768},
     4.5f,
     128.0f,
     384.0f,
     0.0f,
     256.0f},
    {"TheScreensRightEdge",
     os::view::Letterboxed(1024, 768, Side, Side),
     {128, 0, 768, 768},
     4.5f,
     896.0f,
     768.0f,
     512.0f,
     512.0f},
    {"APressOnABar",
     os::view::Letterboxed(1024, 768, Side, Side),
     {128, 0, 768, 768},
     4.5f,
     10.0f,
     10.0f,
     -118.0f / 1.5f,
     10.0f / 1.5f},
    {"AFullHdScreen",
     os::view::Letterboxed(1920, 1080, Side, Side),
     {420, 0, 1080, 1080},
     3.0f * 1080 / 512,
     960.0f,
     540.0f,
     256.0f,
     256.0f},
    {"A4kScreen",
     os::view::Letterboxed(3840, 2160, Side, Side),
     {840, 0, 2160, 2160},
     3.0f * 2160 / 512,
     840.0f,
     0.0f,
     0.0f,
     0.0f},
    {"AnUpright390By844Phone",
     os::view::Letterboxed(390, 844, Side, Side),
     {0, 227, 390, 390},
     3.0f * 390 / 512,
     195.0f,
     422.0f,
     256.0f,
     256.0f},
    {"AnOddWidthLeftOver",
     os::view::Letterboxed(1000, 701, Side, Side),
     {149, 0, 701, 701},
     3.0f * 701 / 512,
     149.0f,
     0.0f,
     0.0f,
     0.0f},
    {"AnOddHeightLeftOverGoesBelow",
     os::view::Letterboxed(701, 1000, Side, Side),
     {0, 150, 701, 701},
     3.0f * 701 / 512,
     0.0f,
     149.0f,
     0.0f,
     0.0f},
    {"ASquareScreenHasNoBars",
     os::view::Letterboxed(512, 512, Side, Side),
     {0, 0, 512, 512},
     3.0f,
     300.0f,
     40.0f,
     300.0f,
     40.0f},
    {"NoDrawableYetIsOnePixelAPixel",
     os::view::Letterboxed(0, 0, Side, Side),
     {0, 0, 512, 512},
     3.0f,
     1.0f,
     2.0f,
     1.0f,
     2.0f},
};

class Placing : public testing::TestWithParam<Case> {
 protected:
  void TearDown() override { os::view::Place(os::view::Windowed(1.0f)); }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

TEST_P(Placing, TheViewportLinesAndMouseGoTogether) {
  const Case& c = GetParam();
  os::view::Place(c.Placed);
  const Rect placed = os::view::Placed({0, 0, Side, Side});
  EXPECT_EQ(placed.X, c.Viewport.X);
  EXPECT_EQ(placed.Y, c.Viewport.Y);
  EXPECT_EQ(placed.Width, c.Viewport.Width);
  EXPECT_EQ(placed.Height, c.Viewport.Height);
  EXPECT_FLOAT_EQ(os::view::Scaled(3.0f), c.Line);
  EXPECT_FLOAT_EQ(os::view::AreaX(c.MouseX), c.AreaX);
  EXPECT_FLOAT_EQ(os::view::AreaY(c.MouseY), c.AreaY);
}

INSTANTIATE_TEST_SUITE_P(View, Placing, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& each) {
                           return std::string(each.param.Name);
                         });

// Nothing placed: every call goes through to the last bit, as the game has always made it.
TEST(UnplacedView, ChangesNothing) {
  EXPECT_EQ(os::view::Scaled(3.0f), 3.0f);
  EXPECT_EQ(os::view::Scaled(6.0f), 6.0f);
  EXPECT_EQ(os::view::AreaX(0.1f), 0.1f);
  EXPECT_EQ(os::view::AreaY(-7.3f), -7.3f);
  const Rect placed = os::view::Placed({0, 0, Side, Side});
  EXPECT_EQ(placed.X, 0);
  EXPECT_EQ(placed.Y, 0);
  EXPECT_EQ(placed.Width, Side);
  EXPECT_EQ(placed.Height, Side);
}

}  // namespace
