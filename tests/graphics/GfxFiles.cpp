// Building GFX files byte by byte for the graphics tests.
#include "tests/graphics/GfxFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gfxtest {

namespace {

// Assembles GFX files in memory and writes them to a scratch folder. GfxFile does not check that
// the pixels fit the stated size, so short, overlong and zero-sized files can be made as well. The
// folder is made on the first call to ScratchFolder and removed, ignoring errors, when its static
// Scratch is destroyed at normal exit.
struct Scratch {
  std::string Path;
  ~Scratch() {
    if (!Path.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  }
};

void PutSide(Bytes& bytes, int side) {
  // Negative sides wrap modulo 65536: -32768 becomes 0x8000, written as 00 then 80.
  const auto value = static_cast<std::uint16_t>(side);
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

Bytes GfxHeader(int width, int height) {
  Bytes bytes{'g', 'x', '3', '2'};
  PutSide(bytes, width);
  PutSide(bytes, height);
  return bytes;
}

Bytes GfxFile(int width, int height, const Bytes& pixels) {
  Bytes bytes = GfxHeader(width, height);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

Bytes Gradient(int width, int height) {
  Bytes pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      pixels.push_back(static_cast<std::uint8_t>(column));
      pixels.push_back(static_cast<std::uint8_t>(row));
      pixels.push_back(static_cast<std::uint8_t>(row * width + column));
      pixels.push_back(255);
    }
  }
  return pixels;
}

std::string ScratchFolder() {
  static Scratch scratch;
  if (scratch.Path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexmoor-gfx-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch.Path = pattern;
  }
  return scratch.Path;
}

std::string WriteScratch(const std::string& name, const Bytes& bytes) {
  const std::string path = ScratchFolder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A subfolder in name must already exist, or the open fails and the test process aborts.
  if (file == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

}  // namespace gfxtest
