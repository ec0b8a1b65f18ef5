// Reading GFX texture files into memory. No GL here: the tools and the tests use it as well.
#include "graphics/GfxFile.h"

#include <cstring>
#include <limits>
#include <utility>

namespace mGL {

namespace {

constexpr int SideBytes = 2;  // each of width and height: a little-endian signed 16-bit integer

int ReadSide(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

bool ReadGfxHeader(const std::uint8_t (&header)[GfxHeaderBytes], int& width, int& height) {
  if (std::memcmp(header, GfxMagic, sizeof GfxMagic) != 0) return false;
  const int w = ReadSide(header + sizeof GfxMagic);
  const int h = ReadSide(header + sizeof GfxMagic + SideBytes);
  if (w < 1 || h < 1) return false;
  width = w;
  height = h;
  return true;
}

bool ReadGfx(std::FILE* file, GfxImage& image, std::uint64_t largestPixelBytes) {
  // The magic first, on its own: a file shorter than the header but with a wrong magic is
  // refused for the magic.
  std::uint8_t header[GfxHeaderBytes];
  if (std::fread(header, 1, sizeof GfxMagic, file) != sizeof GfxMagic) return false;
  if (std::memcmp(header, GfxMagic, sizeof GfxMagic) != 0) return false;
  if (std::fread(header + sizeof GfxMagic, 1, 2 * SideBytes, file) != 2 * SideBytes) return false;
  int width = 0;
  int height = 0;
  if (!ReadGfxHeader(header, width, height)) return false;

  const std::uint64_t bytes = GfxPixelBytes(width, height);
  if (bytes > largestPixelBytes || bytes > std::numeric_limits<std::size_t>::max()) return false;
  GfxBuffer buffer(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(bytes), 1)));
  if (!buffer) return false;

  // A short read is no failure: what the file lacks stays zero, transparent black.
  [[maybe_unused]] const std::size_t got =
      std::fread(buffer.get(), 1, static_cast<std::size_t>(bytes), file);

  image.Width = width;
  image.Height = height;
  image.Pixels = std::span<std::uint8_t>(buffer.get(), static_cast<std::size_t>(bytes));
  image.Storage = std::move(buffer);
  return true;
}

bool ReadGfx(const std::string& path, GfxImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool read = ReadGfx(file, image);
  std::fclose(file);
  return read;
}

}  // namespace mGL
