// The window's 18 x 18 icon shows the desktop icons' design: the desktop icon drawn at that size,
// on black where the desktop icon is clear, so that a dock shows the same picture in both places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/Pictures.h"
#include "window/Icon.h"

namespace {

constexpr int Slack = 1;  // levels a channel may differ by, from rounding twice

TEST(WindowIcon, IsTheDesktopIconAtItsSizeOnBlack) {
  const fViewport::IconPixels window = fViewport::DrawIcon();
  const tRaster::Image desktop = tPictures::MakeIcon(fViewport::IconSize);
  ASSERT_EQ(desktop.Width, fViewport::IconSize);
  ASSERT_EQ(desktop.Height, fViewport::IconSize);
  int white = 0;
  for (int i = 0; i < fViewport::IconSize * fViewport::IconSize; ++i) {
    const int alpha = desktop.Pixels[4 * i + 3];
    for (int c = 0; c < fViewport::IconBytesPerPixel; ++c) {
      const int expected = static_cast<int>(std::lround(desktop.Pixels[4 * i + c] * alpha / 255.0));
      ASSERT_LE(std::abs(window[fViewport::IconBytesPerPixel * i + c] - expected), Slack)
          << "pixel " << i % fViewport::IconSize << "," << i / fViewport::IconSize << " channel "
          << c;
    }
    white += window[3 * i] > 200 && window[3 * i + 1] > 200 && window[3 * i + 2] > 200;
  }
  EXPECT_GT(white, fViewport::IconSize) << "the ship's white outline is missing";
}

}  // namespace
