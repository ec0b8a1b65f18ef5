// Building GFX files byte by byte for the graphics tests, in a folder of each test's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

using Bytes = std::vector<std::uint8_t>;

// The header "gx32", width and height as little-endian 16-bit values, then the given bytes.
Bytes GfxHeader(int width, int height);
Bytes GfxFile(int width, int height, const Bytes& pixels);

// width x height pixels whose red and green bytes are the column and row, blue the offset of
// the pixel, alpha 255: every pixel differs from its neighbours.
Bytes Gradient(int width, int height);

// A fresh folder under the system's temporary folder, removed with everything in it when the
// process ends.
std::string ScratchFolder();

// Writes bytes to name inside ScratchFolder() and returns the full path.
std::string WriteScratch(const std::string& name, const Bytes& bytes);

}  // namespace gfxtest
