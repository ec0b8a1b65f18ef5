// Writing a GFX texture file: the magic "gx32", little-endian width and height, RGBA rows top first.
#pragma once

#include <string>

#include "graphics/GfxFile.h"

namespace tGfxWrite {

// False when the size is outside 1 to 32767, the pixel count does not match it, or the file cannot
// be written whole.
bool WriteGfx(const std::string& path, const mGL::GfxImage& image);

}  // namespace tGfxWrite
