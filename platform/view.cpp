// The game's window placed in its drawable: the arithmetic that every backend shares.
#include "platform/view.h"

#include <algorithm>
#include <cmath>

namespace os::view {

namespace {

Placement Now{1.0f, 0, 0, 0};

// Rounds to the nearest pixel, halves away from zero: 5 at scale 1.5 is 7.5 and gives 8.
int Times(int pixels, float scale) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * static_cast<double>(scale)));
}

}  // namespace

Placement Windowed(float density) { return {density > 0.0f ? density : 1.0f, 0, 0, 0}; }

Placement Letterboxed(int drawableWidth, int drawableHeight, int areaWidth, int areaHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
    return Windowed(1.0f);
  // The smaller ratio lets both sides fit: 512 x 512 in 1920 x 1080 takes 2.109375, not 3.75,
  // giving 1080 x 1080 with Left 420 and Top 0.
  const double scale = std::min(static_cast<double>(drawableWidth) / areaWidth,
                                static_cast<double>(drawableHeight) / areaHeight);
  const auto placedWidth = static_cast<int>(std::lround(areaWidth * scale));
  const auto placedHeight = static_cast<int>(std::lround(areaHeight * scale));
  const int left = (drawableWidth - placedWidth) / 2;
  const int top = (drawableHeight - placedHeight) / 2;
  // Bottom takes what Top leaves, so an odd spare pixel goes below: 5 spare rows split into 2 and
  // 3.
  return {static_cast<float>(scale), left, top, drawableHeight - placedHeight - top};
}

// Scale must not be zero, since AreaX and AreaY divide by it.
void Place(const Placement& placement) { Now = placement; }

const Placement& Current() { return Now; }

Rect Placed(const Rect& asked) {
  return {Now.Left + Times(asked.X, Now.Scale), Now.Bottom + Times(asked.Y, Now.Scale),
          Times(asked.Width, Now.Scale), Times(asked.Height, Now.Scale)};
}

float Scaled(float pixels) { return pixels * Now.Scale; }

// Not clamped: a position in the left bar comes out negative.
float AreaX(float drawableX) { return (drawableX - static_cast<float>(Now.Left)) / Now.Scale; }

float AreaY(float drawableY) { return (drawableY - static_cast<float>(Now.Top)) / Now.Scale; }

}  // namespace os::view
