// The game window with its GL context, made the way the game makes it, and the frame read
// back from its back buffer.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace glwindow {

constexpr int Side = 512;  // pixels: the viewport is the whole client area

// Keeps Mesa from its on-disk shader cache: that cache is one folder shared by every test
// process, and the thread that writes it now and then crashes LeakSanitizer's check at exit.
// Takes effect for GL started afterwards in this process and in the programs it starts.
void NoShaderCache();

// Shows the window, lets its first messages run and calls InitGL on it, once per process.
void Open();

struct Rgb {
  int R;
  int G;
  int B;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// The back buffer as drawn, RGBA, bottom row first as GL gives it.
std::vector<std::uint8_t> ReadFrame();

// The colour of the window pixel at column x and row y counted from the top-left corner.
Rgb At(const std::vector<std::uint8_t>& frame, int x, int y);

// The colour of the window pixel that holds the field point (fx, fy) of the game view.
Rgb AtField(const std::vector<std::uint8_t>& frame, double fx, double fy);

// Each channel within tolerance of the other's.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 1);

}  // namespace glwindow
