// libFuzzer target for the GFX reader: any bytes at all, read as a file, must neither crash nor
// leak, and a file that is accepted must come back as exactly what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio.h>  // fmemopen

#include "graphics/GfxFile.h"

namespace {

constexpr int Untouched = -12345;  // a width no file can give

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty stream cannot be made from memory; a one-byte buffer opened as zero bytes long
  // stands in for it.
  std::uint8_t none = 0;
  std::FILE* file = size == 0 ? fmemopen(&none, 1, "rb")
                              : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  if (size == 0) std::fgetc(file);

  mGL::GfxImage image{Untouched, Untouched, {}, {}};
  const bool read = mGL::ReadGfx(file, image);
  std::fclose(file);

  if (!read) {
    Check(image.Width == Untouched && image.Height == Untouched && image.Pixels.empty());
    return 0;
  }
  Check(size >= mGL::GfxHeaderBytes);
  Check(std::memcmp(data, mGL::GfxMagic, sizeof mGL::GfxMagic) == 0);
  Check(image.Width >= 1 && image.Width <= mGL::GfxMaxSide);
  Check(image.Height >= 1 && image.Height <= mGL::GfxMaxSide);
  Check(image.Pixels.size() == mGL::GfxPixelBytes(image.Width, image.Height));
  Check(image.Pixels.data() == image.Storage.get());

  // What the file holds comes through unchanged; what it lacks is zero. The far end is looked
  // at, not all of it: a short file may declare four gigabytes.
  const std::size_t given = size - mGL::GfxHeaderBytes;
  const std::size_t copied = given < image.Pixels.size() ? given : image.Pixels.size();
  Check(std::memcmp(image.Pixels.data(), data + mGL::GfxHeaderBytes, copied) == 0);
  if (copied < image.Pixels.size()) {
    Check(image.Pixels[copied] == 0);
    Check(image.Pixels[image.Pixels.size() - 1] == 0);
  }
  return 0;
}
