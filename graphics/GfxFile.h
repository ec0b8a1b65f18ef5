// The GFX texture file: the magic "gx32", a little-endian signed 16-bit width and height, then
// width x height RGBA pixels, top row first. LoadTexture reads it through here; so do the tools
// and the tests, which need no GL context for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace mGL {

constexpr char GfxMagic[4] = {'g', 'x', '3', '2'};
constexpr int GfxHeaderBytes = 8;
constexpr int GfxBytesPerPixel = 4;
constexpr int GfxMaxSide = 32767;  // pixels: the largest signed 16-bit width or height

// The pixel buffer comes from calloc, not new: a failed allocation must be a refused file and
// not an exception, and a picture whose file stops early costs no memory for its empty part.
struct GfxFree {
  void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using GfxBuffer = std::unique_ptr<std::uint8_t[], GfxFree>;

struct GfxImage {
  int Width;                       // pixels
  int Height;                      // pixels
  std::span<std::uint8_t> Pixels;  // 4 x Width x Height bytes, RGBA, top row first
  GfxBuffer Storage;               // owns the bytes Pixels shows; moving the image keeps them
};

// 4 x width x height, in 64 bits: at 32767 x 32767 it no longer fits in 32.
constexpr std::uint64_t GfxPixelBytes(int width, int height) {
  return std::uint64_t{GfxBytesPerPixel} * static_cast<std::uint64_t>(width) *
         static_cast<std::uint64_t>(height);
}

// The largest pixel area a file can declare: 4 x 32767 x 32767 bytes.
constexpr std::uint64_t GfxLargestPixelBytes = GfxPixelBytes(GfxMaxSide, GfxMaxSide);

// The width and height that a file's first GfxHeaderBytes bytes declare; false for a wrong
// magic or a width or height below 1.
bool ReadGfxHeader(const std::uint8_t (&header)[GfxHeaderBytes], int& width, int& height);

// Reads the file at path. False, with image untouched, for a missing file, a wrong magic,
// a width or height below 1, or a pixel buffer that cannot be had. A pixel area cut short
// leaves the missing bytes 0 (transparent black); bytes past the pixel area are ignored.
bool ReadGfx(const std::string& path, GfxImage& image);

// The same from a stream already open for reading, from its current position; the caller
// closes it. A picture whose pixel area would take more than largestPixelBytes is refused
// before anything is allocated; the game reads with no bound below what a file can declare.
bool ReadGfx(std::FILE* file, GfxImage& image,
             std::uint64_t largestPixelBytes = GfxLargestPixelBytes);

}  // namespace mGL
