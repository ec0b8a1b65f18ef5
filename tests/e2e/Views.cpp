// Judges screenshots of the running game against the pictures it should show (see Views.h).
#include "tests/e2e/Views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/GfxFile.h"

namespace e2e {

namespace {

// Pictures are judged here as plain RGB bytes. ExpectedTitle builds the reference that
// MeanDifference then compares with a grabbed picture, while the other checks count or look for
// pixels by colour. Checks that rest on distances from the centre accept only a 512 x 512 picture
// and answer false for another size, so an unreadable window, at 0 x 0, fails them before a pixel
// is indexed.
constexpr int ViewSide = 512;  // pixels: the window's client area
constexpr int Bright = 200;    // a channel at or above this counts as white
constexpr int ShipReach = 24;  // pixels from the centre that the ship's outline stays within
constexpr int ShipPixelsAtLeast = 20;
constexpr int StrayPixelsAtMost = 50;
// In a game's first two seconds from the centre only a shot gets this far out: the ship, turning
// while it thrusts, circles within some 120 pixels of it, its sparks stay about it, and the
// aliens fly in from 384 at 50 units a second at most.
constexpr int ShotsOnlyFrom = 160;
constexpr int ShotsOnlyTo = 240;

// Does no bounds check, so callers keep x and y inside the picture.
bool IsBright(const Screenshot& shot, int x, int y) {
  const std::uint8_t* p =
      &shot.Rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.Width) +
                 static_cast<std::size_t>(x)) *
                3];
  return p[0] >= Bright && p[1] >= Bright && p[2] >= Bright;
}

// One channel of a texel, with the picture's edges repeated outward.
double Texel(const mGL::GfxImage& image, int x, int y, int channel) {
  // The bilinear filter asks for texels just outside the picture, such as column -1 at the left
  // edge, and clamping gives it the edge texel instead.
  x = std::clamp(x, 0, image.Width - 1);
  y = std::clamp(y, 0, image.Height - 1);
  return image.Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) +
                       static_cast<std::size_t>(x)) *
                          4 +
                      static_cast<std::size_t>(channel)];
}

}  // namespace

Screenshot ExpectedTitle(const std::string& folder) { return ExpectedTitle(folder, ViewSide); }

Screenshot ExpectedTitle(const std::string& folder, int side) {
  Screenshot shot;
  mGL::GfxImage image{};
  // The empty picture returned on failure scores 255 in MeanDifference, so it matches nothing.
  if (!mGL::ReadGfx(folder + "/title.gfx", image)) return shot;
  shot.Width = side;
  shot.Height = side;
  shot.Rgb.reserve(static_cast<std::size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    // Maps pixel centres to texel centres. With 256 rows shown on 512, y = 0 gives v = -0.25 and y
    // = 1 gives v = 0.25.
    const double v = (y + 0.5) * image.Height / side - 0.5;
    // A plain cast would turn -0.25 into 0 and make fy negative; floor gives row -1 and fy = 0.75,
    // which keeps both weights between 0 and 1.
    const int y0 = static_cast<int>(std::floor(v));
    const double fy = v - y0;
    for (int x = 0; x < side; ++x) {
      const double u = (x + 0.5) * image.Width / side - 0.5;
      const int x0 = static_cast<int>(std::floor(u));
      const double fx = u - x0;
      for (int c = 0; c < 3; ++c) {
        const double top = Texel(image, x0, y0, c) * (1 - fx) + Texel(image, x0 + 1, y0, c) * fx;
        const double bottom =
            Texel(image, x0, y0 + 1, c) * (1 - fx) + Texel(image, x0 + 1, y0 + 1, c) * fx;
        // The weights add up to 1, so the rounded blend stays within a byte.
        shot.Rgb.push_back(static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy)));
      }
    }
  }
  return shot;
}

double MeanDifference(const Screenshot& a, const Screenshot& b) {
  // 255 is the largest mean possible, so pictures that can't be compared, two empty ones included,
  // fail a "less than" threshold.
  if (a.Width != b.Width || a.Height != b.Height || a.Rgb.empty()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < a.Rgb.size(); ++i) sum += std::abs(int(a.Rgb[i]) - int(b.Rgb[i]));
  return sum / static_cast<double>(a.Rgb.size());
}

Screenshot Cropped(const Screenshot& shot, int left, int top, int width, int height) {
  Screenshot part;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > shot.Width ||
      top + height > shot.Height) {
    return part;
  }
  part.Width = width;
  part.Height = height;
  // The part still names the file of the whole picture.
  part.File = shot.File;
  for (int y = top; y < top + height; ++y) {
    const auto row = shot.Rgb.begin() + (static_cast<std::ptrdiff_t>(y) * shot.Width + left) * 3;
    part.Rgb.insert(part.Rgb.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
  }
  return part;
}

Screenshot Shrunk(const Screenshot& shot, int side) {
  Screenshot small;
  if (shot.Width <= 0 || shot.Height <= 0 || side <= 0) return small;
  small.Width = side;
  small.Height = side;
  small.File = shot.File;
  for (int y = 0; y < side; ++y) {
    // Samples at the middle of each block: from 512 rows to 128, row 0 reads row 2 and row 127
    // reads row 510.
    const int from = std::min(shot.Height - 1, static_cast<int>((y + 0.5) * shot.Height / side));
    for (int x = 0; x < side; ++x) {
      const int across = std::min(shot.Width - 1, static_cast<int>((x + 0.5) * shot.Width / side));
      const std::uint8_t* p = &shot.Rgb[(static_cast<std::size_t>(from) * shot.Width + across) * 3];
      small.Rgb.insert(small.Rgb.end(), p, p + 3);
    }
  }
  return small;
}

int BrightPixels(const Screenshot& shot) {
  int count = 0;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) count += IsBright(shot, x, y) ? 1 : 0;
  }
  return count;
}

bool IsBlack(const Screenshot& shot) {
  // all_of is true for an empty range, so without this test an unread picture would count as
  // black.
  return !shot.Rgb.empty() &&
         std::all_of(shot.Rgb.begin(), shot.Rgb.end(), [](std::uint8_t v) { return v == 0; });
}

bool IsWhite(const Screenshot& shot) {
  if (shot.Width != ViewSide || shot.Height != ViewSide) return false;
  return std::all_of(shot.Rgb.begin(), shot.Rgb.end(), [](std::uint8_t v) { return v >= Bright; });
}

bool ShowsShipAtCentre(const Screenshot& shot) {
  if (shot.Width != ViewSide || shot.Height != ViewSide) return false;
  int near = 0;
  int stray = 0;
  for (int y = 0; y < ViewSide; ++y) {
    for (int x = 0; x < ViewSide; ++x) {
      if (!IsBright(shot, x, y)) continue;
      // A square of 49 x 49 pixels, from 232 to 280 on both axes.
      const bool inReach =
          std::abs(x - ViewSide / 2) <= ShipReach && std::abs(y - ViewSide / 2) <= ShipReach;
      ++(inReach ? near : stray);
    }
  }
  // Both bounds are needed: an all-white view has plenty of pixels near the centre and is turned
  // down only by its strays.
  return near >= ShipPixelsAtLeast && stray <= StrayPixelsAtMost;
}

// A shot's orange: full red, four fifths green, no blue.
bool IsShotColoured(const Screenshot& shot, int x, int y) {
  const std::uint8_t* p =
      &shot.Rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.Width) +
                 static_cast<std::size_t>(x)) *
                3];
  // Green may be 40 either side of 204, four fifths of 255. White fails on both green and blue.
  return p[0] >= Bright && p[1] >= 164 && p[1] <= 244 && p[2] <= 40;
}

bool ShowsAShotInFlight(const Screenshot& shot) {
  if (shot.Width != ViewSide || shot.Height != ViewSide) return false;
  for (int y = 0; y < ViewSide; ++y) {
    for (int x = 0; x < ViewSide; ++x) {
      const int dx = x - ViewSide / 2, dy = y - ViewSide / 2;
      // Comparing squares avoids a root: (100, 130) gives 26900, inside the ring between 25600 and
      // 57600, whose own edges are left out.
      const int squared = dx * dx + dy * dy;
      if (squared > ShotsOnlyFrom * ShotsOnlyFrom && squared < ShotsOnlyTo * ShotsOnlyTo &&
          IsShotColoured(shot, x, y)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace e2e
