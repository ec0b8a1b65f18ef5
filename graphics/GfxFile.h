// The GFX texture file: the magic "gx32", a little-endian signed 16-bit width and height, then
// width x height RGBA pixels, top row first. LoadTexture reads it through here; so do the tools
// and the tests, which need no GL context for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mGL {

constexpr char GfxMagic[4] = {'g', 'x', '3', '2'};
constexpr int GfxHeaderBytes = 8;
constexpr int GfxBytesPerPixel = 4;

struct GfxImage {
  int Width;                          // pixels
  int Height;                         // pixels
  std::vector<std::uint8_t> Pixels;   // 4 x Width x Height bytes, RGBA, top row first
};

// Reads the file at path. False, with image untouched, for a missing file, a wrong magic,
// a width or height below 1, or a pixel buffer that cannot be had. A pixel area cut short
// leaves the missing bytes 0 (transparent black); bytes past the pixel area are ignored.
bool ReadGfx(const std::string& path, GfxImage& image);

}  // namespace mGL
