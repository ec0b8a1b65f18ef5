// What the two views should look like on the real screen, judged from a screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A picture of the window, as the game's screenshot tool wrote it.
struct Screenshot {
  int Width = 0;                  // pixels; 0 when the window could not be read
  int Height = 0;                 // pixels
  std::vector<std::uint8_t> Rgb;  // 3 bytes a pixel, top row first
  std::string File;               // the PNG file it was read from
};

// The title picture of the game folder as the 512 x 512 view shows it: stretched over the window
// with linear filtering, its first row at the top. Empty when the file cannot be read.
Screenshot ExpectedTitle(const std::string& folder);
// The same at side x side pixels, as full screen shows it.
Screenshot ExpectedTitle(const std::string& folder, int side);

// The part of a picture width x height pixels from (left, top); empty where it does not fit.
Screenshot Cropped(const Screenshot& shot, int left, int top, int width, int height);

// A square picture at side x side pixels, each pixel the nearest of the original's.
Screenshot Shrunk(const Screenshot& shot, int side);

// The pixels whose channels are all at or above the white threshold.
int BrightPixels(const Screenshot& shot);

// Every pixel black.
bool IsBlack(const Screenshot& shot);

// The mean difference of two pictures of the same size, per channel on 0 to 255; 255 when their
// sizes differ.
double MeanDifference(const Screenshot& a, const Screenshot& b);

// The title view without its picture: the whole view white.
bool IsWhite(const Screenshot& shot);

// The game view just after a start: the white ship outline at the centre, and almost nothing else.
bool ShowsShipAtCentre(const Screenshot& shot);

// The game view of a ship that fires from the centre: a shot's orange between 160 and 240 pixels
// from it, where in the first two seconds of a game only a shot can be.
bool ShowsAShotInFlight(const Screenshot& shot);

}  // namespace e2e
