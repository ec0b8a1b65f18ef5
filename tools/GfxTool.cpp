// vexmoor-gfx: converts a PNG picture to the game's GFX texture format or back, so that the game's
// pictures can be redrawn in any paint program.
//   vexmoor-gfx INPUT.png OUTPUT.gfx
//   vexmoor-gfx INPUT.gfx OUTPUT.png
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <stb_image.h>
#include <stb_image_write.h>

#include "graphics/GfxFile.h"
#include "tools/GfxWrite.h"

namespace {

constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;
constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// stb's PNG writer counts in int: the filtered rows ((4 x width + 1) x height bytes) and their
// compressed form, which may come to 9/8 of them in a buffer that doubles as it grows. Up to
// 2^29 bytes of rows (a square of about 11585 pixels a side) that all stays below 2^31.
constexpr std::uint64_t PngLargestRowBytes = std::uint64_t{1} << 29;

std::uint64_t PngRowBytes(int width, int height) {
  return (std::uint64_t{mGL::GfxBytesPerPixel} * static_cast<std::uint64_t>(width) + 1) *
         static_cast<std::uint64_t>(height);
}

bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  std::string tail = text.substr(text.size() - end.size());
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == end;
}

int Fail(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "vexmoor-gfx: %s: %s\n", path.c_str(), why.c_str());
  return ExitBadInput;
}

// The first bytes of the file and its length, or false with errno set when it cannot be read.
bool Peek(const std::string& path, unsigned char (&start)[8], size_t& got, long& length) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  got = std::fread(start, 1, sizeof start, file);
  bool ok =
      !std::ferror(file) && std::fseek(file, 0, SEEK_END) == 0 && (length = std::ftell(file)) >= 0;
  int error = errno;
  std::fclose(file);
  errno = error;
  return ok;
}

int PngToGfx(const std::string& in, const std::string& out) {
  unsigned char start[8];
  size_t got = 0;
  long length = 0;
  if (!Peek(in, start, got, length)) return Fail(in, std::strerror(errno));
  if (got != sizeof start || std::memcmp(start, PngSignature, sizeof start) != 0)
    return Fail(in, "not a PNG file");
  int width = 0, height = 0, channels = 0;
  if (!stbi_info(in.c_str(), &width, &height, &channels))
    return Fail(in, std::string("unreadable PNG: ") + stbi_failure_reason());
  if (width > mGL::GfxMaxSide || height > mGL::GfxMaxSide)
    return Fail(in, std::to_string(width) + " x " + std::to_string(height) +
                        " is larger than GFX allows (32767 a side)");
  unsigned char* pixels = stbi_load(in.c_str(), &width, &height, &channels, mGL::GfxBytesPerPixel);
  if (!pixels) return Fail(in, std::string("unreadable PNG: ") + stbi_failure_reason());
  bool written = tGfxWrite::WriteGfx(
      out, width, height, {pixels, static_cast<size_t>(mGL::GfxPixelBytes(width, height))});
  stbi_image_free(pixels);
  if (!written) return Fail(out, "cannot write the GFX file");
  return 0;
}

int GfxToPng(const std::string& in, const std::string& out) {
  unsigned char start[8];
  size_t got = 0;
  long length = 0;
  if (!Peek(in, start, got, length)) return Fail(in, std::strerror(errno));
  // Judged on the header, before the pixels are read: such a picture takes gigabytes.
  int width = 0, height = 0;
  if (got == sizeof start && mGL::ReadGfxHeader(start, width, height) &&
      PngRowBytes(width, height) > PngLargestRowBytes)
    return Fail(in,
                std::to_string(width) + " x " + std::to_string(height) +
                    " is too large for the PNG writer: (4 x width + 1) x height may be at most " +
                    std::to_string(PngLargestRowBytes) + " bytes");
  mGL::GfxImage image{};
  if (!mGL::ReadGfx(in, image))
    return Fail(in,
                "not a GFX file: it needs the magic \"gx32\" and a width and height of at least 1");
  // The game shows a short pixel area as transparent; here it would pass unnoticed into the
  // artist's picture, so it is refused.
  std::uint64_t expected = mGL::GfxHeaderBytes + mGL::GfxPixelBytes(image.Width, image.Height);
  if (static_cast<std::uint64_t>(length) < expected)
    return Fail(in, "the pixel area is cut short: the file has " + std::to_string(length) +
                        " of its " + std::to_string(expected) + " bytes");
  if (!stbi_write_png(out.c_str(), image.Width, image.Height, mGL::GfxBytesPerPixel,
                      image.Pixels.data(), image.Width * mGL::GfxBytesPerPixel))
    return Fail(out, "cannot write the PNG file");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    std::string in = argv[1], out = argv[2];
    if (EndsWith(in, ".png") && EndsWith(out, ".gfx")) return PngToGfx(in, out);
    if (EndsWith(in, ".gfx") && EndsWith(out, ".png")) return GfxToPng(in, out);
  }
  std::fprintf(
      stderr,
      "usage: vexmoor-gfx INPUT.png OUTPUT.gfx\n"
      "       vexmoor-gfx INPUT.gfx OUTPUT.png\n"
      "Converts between PNG and the game's GFX texture files (8-bit RGBA, top row first).\n");
  return ExitUsage;
}
