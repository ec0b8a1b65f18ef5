// The check for a WAV file cut short, the same for every sound backend.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sound_backend.h"

namespace snd {
namespace backend {

bool WavTruncated(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return true;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 12, SEEK_SET);
  bool truncated = false;
  unsigned char header[8];
  while (std::fread(header, 1, 8, f) == 8) {
    const std::uint32_t length = header[4] | header[5] << 8 | header[6] << 16 |
                                 static_cast<std::uint32_t>(header[7]) << 24;
    const long start = std::ftell(f);
    if (std::memcmp(header, "data", 4) == 0) {
      // 0 and all ones are what writers leave when they could not go back to fill it in.
      truncated = length != 0 && length != 0xFFFFFFFFu &&
                  static_cast<long long>(start) + length > size;
      break;
    }
    if (std::fseek(f, static_cast<long>(length + (length & 1)), SEEK_CUR) != 0) break;
  }
  std::fclose(f);
  return truncated;
}

}  // namespace backend
}  // namespace snd
