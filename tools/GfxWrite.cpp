// The GFX writer shared by the data generator and the PNG converter.
#include "tools/GfxWrite.h"

#include <cstdio>

namespace tGfxWrite {

constexpr int LargestSide = 32767;  // pixels: the header holds signed 16-bit sizes

bool WriteGfx(const std::string& path, const mGL::GfxImage& image) {
  if (image.Width < 1 || image.Height < 1 || image.Width > LargestSide || image.Height > LargestSide)
    return false;
  size_t bytes = static_cast<size_t>(image.Width) * image.Height * mGL::GfxBytesPerPixel;
  if (image.Pixels.size() != bytes) return false;
  unsigned char header[mGL::GfxHeaderBytes] = {
      static_cast<unsigned char>(mGL::GfxMagic[0]), static_cast<unsigned char>(mGL::GfxMagic[1]),
      static_cast<unsigned char>(mGL::GfxMagic[2]), static_cast<unsigned char>(mGL::GfxMagic[3]),
      static_cast<unsigned char>(image.Width & 0xFF), static_cast<unsigned char>(image.Width >> 8),
      static_cast<unsigned char>(image.Height & 0xFF), static_cast<unsigned char>(image.Height >> 8)};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool whole = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
               std::fwrite(image.Pixels.data(), 1, bytes, file) == bytes;
  return std::fclose(file) == 0 && whole;
}

}  // namespace tGfxWrite
