// Writing a GFX texture file: the magic "gx32", little-endian width and height, RGBA rows top
// first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tGfxWrite {

// False when a side is outside 1 to 32767, the pixel count does not match the size, or the file
// cannot be written whole.
bool WriteGfx(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels);

}  // namespace tGfxWrite
