// The Windows sound decoders on files that lie about their own sizes: whatever a WAV's chunks
// claim, opening it asks for no more memory than the file itself holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/sound_backend.h"
#include "tests/support/Allocations.h"

namespace {

namespace fs = std::filesystem;

void Put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// A mono 16-bit WAV of 22,050 Hz, 3,750 frames: 7.5 KB, as big as the game's shoot.wav, with
// the format chunk's size given.
std::vector<unsigned char> Wav(std::uint32_t formatBytes) {
  constexpr std::uint32_t Frames = 3750;
  constexpr std::uint32_t Rate = 22050;
  std::vector<unsigned char> bytes(44 + Frames * 2, 0);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const std::size_t at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i)
    std::copy(tags[i], tags[i] + 4, bytes.begin() + static_cast<long>(at[i]));
  Put32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
  Put32(bytes, 16, formatBytes);
  bytes[20] = 1;  // PCM
  bytes[22] = 1;  // one channel
  Put32(bytes, 24, Rate);
  Put32(bytes, 28, Rate * 2);
  bytes[32] = 2;   // bytes a frame
  bytes[34] = 16;  // bits a sample
  Put32(bytes, 40, Frames * 2);
  for (std::uint32_t i = 0; i < Frames; ++i)
    bytes[44 + 2 * i + 1] = static_cast<unsigned char>(i % 64);
  return bytes;
}

TEST(Win32DecodeTest, AWavAsksForNoMoreMemoryThanItHoldsWhateverItsFormatChunkClaims) {
  const struct {
    const char* What;
    std::uint32_t FormatBytes;
    snd::FMOD_RESULT Expected;
  } cases[] = {
      {"the format chunk's own 16 bytes", 16, snd::FMOD_OK},
      {"0xFFFFFF00 bytes", 0xFFFFFF00u, snd::FMOD_ERR_FORMAT},
      {"2 GB", 0x80000000u, snd::FMOD_ERR_FORMAT},
      {"all ones", 0xFFFFFFFFu, snd::FMOD_ERR_FORMAT},
      {"more than any format with a codec's extra bytes", 1025, snd::FMOD_ERR_FORMAT},
      {"less than a PCM format", 15, snd::FMOD_ERR_FORMAT},
  };
  const fs::path folder =
      fs::temp_directory_path() / ("vexmoor-decode-test-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  int made = 0;
  for (const auto& c : cases) {
    // A file of each case's own: a decoder left open by a failure holds its file.
    const fs::path path = folder / ("shoot-" + std::to_string(++made) + ".wav");
    const std::vector<unsigned char> bytes = Wav(c.FormatBytes);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    snd::backend::Decoder* decoder = nullptr;
    snd::backend::DecoderInfo info{};
    snd::FMOD_RESULT result = snd::FMOD_ERR_MEMORY;
    bool refused = false;
    allocations::Largest = 0;
    allocations::Ceiling = bytes.size();
    try {
      result = snd::backend::OpenDecoder(path.string().c_str(), &decoder, &info);
    } catch (const std::bad_alloc&) {
      refused = true;
    }
    allocations::Ceiling = 0;
    EXPECT_FALSE(refused) << c.What << ": asked for " << allocations::Largest.load()
                          << " bytes at once";
    EXPECT_LE(allocations::Largest.load(), bytes.size()) << c.What;
    EXPECT_EQ(result, c.Expected) << c.What;
    if (result == snd::FMOD_OK) {
      EXPECT_EQ(info.Frames, 3750) << c.What;
      snd::backend::CloseDecoder(decoder);
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
