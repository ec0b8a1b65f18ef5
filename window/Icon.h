// The window's small icon: the game's icon design (window/IconDesign.h), drawn by our own code.
#pragma once

#include <array>
#include <cstdint>

namespace fViewport {

constexpr int IconSize = 18;  // pixels, both ways
constexpr int IconBytesPerPixel = 3;
using IconPixels = std::array<std::uint8_t, IconSize * IconSize * IconBytesPerPixel>;

// 24-bit RGB, rows top first.
IconPixels DrawIcon();

}  // namespace fViewport
