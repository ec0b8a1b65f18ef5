// The GFX writer shared by the data generator and the PNG converter.
#include "tools/GfxWrite.h"

#include <cstdio>

#include "graphics/GfxFile.h"

namespace tGfxWrite {

// Checks its arguments before opening the file, so a refused call leaves an existing file at that
// path untouched; a failed write can leave a partial one.
bool WriteGfx(const std::string& path, int width, int height,
              std::span<const std::uint8_t> pixels) {
  if (width < 1 || height < 1 || width > mGL::GfxMaxSide || height > mGL::GfxMaxSide) return false;
  if (pixels.size() != mGL::GfxPixelBytes(width, height)) return false;
  // Sides go low byte first: 300 becomes 44, 1.
  const unsigned char header[mGL::GfxHeaderBytes] = {
      static_cast<unsigned char>(mGL::GfxMagic[0]), static_cast<unsigned char>(mGL::GfxMagic[1]),
      static_cast<unsigned char>(mGL::GfxMagic[2]), static_cast<unsigned char>(mGL::GfxMagic[3]),
      static_cast<unsigned char>(width & 0xFF),     static_cast<unsigned char>(width >> 8),
      static_cast<unsigned char>(height & 0xFF),    static_cast<unsigned char>(height >> 8)};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool whole = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
               std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
  // Closing comes first so that the file is closed even after a short write, and a failed final
  // flush also returns false.
  return std::fclose(file) == 0 && whole;
}

}  // namespace tGfxWrite
