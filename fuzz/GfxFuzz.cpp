// libFuzzer target for the GFX reader: any bytes at all, read as a file, must neither crash nor
// leak; a file is accepted exactly when its header is good and its picture within the bound,
// and comes back as exactly what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio.h>  // fmemopen

#include "graphics/GfxFile.h"

namespace {

constexpr int Untouched = -12345;  // a width no file can give

// The reader is given a bound on the pixel area, a 512 x 512 picture's: without one, every
// input declaring a large picture costs gigabytes of zeroed memory, which the sanitizers make
// slow, and the fuzzer tries a few dozen inputs a second instead of thousands.
constexpr std::uint64_t LargestPixelBytes = mGL::GfxPixelBytes(512, 512);

// The header as the format defines it, worked out here and not by the reader under test.
struct Declared {
  bool Good;
  int Width;
  int Height;
};

Declared HeaderOf(const std::uint8_t* data, std::size_t size) {
  if (size < mGL::GfxHeaderBytes || std::memcmp(data, mGL::GfxMagic, sizeof mGL::GfxMagic) != 0) {
    return {false, 0, 0};
  }
  const auto side = [data](int at) {
    return static_cast<int>(
        static_cast<std::int16_t>(static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8))));
  };
  const int width = side(4);
  const int height = side(6);
  return {width >= 1 && height >= 1, width, height};
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty stream cannot be made from memory; a one-byte buffer opened as zero bytes long
  // stands in for it.
  std::uint8_t none = 0;
  std::FILE* file =
      size == 0 ? fmemopen(&none, 1, "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  if (size == 0) std::fgetc(file);

  mGL::GfxImage image{Untouched, Untouched, {}, {}};
  const bool read = mGL::ReadGfx(file, image, LargestPixelBytes);
  std::fclose(file);

  const Declared header = HeaderOf(data, size);
  Check(read ==
        (header.Good && mGL::GfxPixelBytes(header.Width, header.Height) <= LargestPixelBytes));
  if (!read) {
    Check(image.Width == Untouched && image.Height == Untouched && image.Pixels.empty());
    return 0;
  }
  Check(image.Width == header.Width && image.Height == header.Height);
  Check(image.Pixels.size() == mGL::GfxPixelBytes(image.Width, image.Height));
  Check(image.Pixels.data() == image.Storage.get());

  // What the file holds comes through unchanged; what it lacks is zero, looked at where it
  // starts and at the far end.
  const std::size_t given = size - mGL::GfxHeaderBytes;
  const std::size_t copied = given < image.Pixels.size() ? given : image.Pixels.size();
  Check(std::memcmp(image.Pixels.data(), data + mGL::GfxHeaderBytes, copied) == 0);
  if (copied < image.Pixels.size()) {
    Check(image.Pixels[copied] == 0);
    Check(image.Pixels[image.Pixels.size() - 1] == 0);
  }
  return 0;
}
