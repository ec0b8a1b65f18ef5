// The rules the sound library's core keeps for every backend that reads WAV itself: where a
// WAV's data lies and when it has been cut short, and how its samples become 16-bit ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound_backend.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, the order WAV fields use: 100 goes in as 100, 0, 0, 0.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The length written in the header and the bytes that follow it are set apart from each other, so
// a chunk can claim 100 bytes and hold 99. The id must have at least four characters.
void PutChunk(Bytes& b, const char* id, std::uint32_t length, std::size_t bodyBytes) {
  b.insert(b.end(), id, id + 4);
  Put32(b, length);
  b.insert(b.end(), bodyBytes, 0);
}

// Stands in for a file on disk: the opaque pointer must be a Bytes. A read that runs over the end
// gives the bytes that are left, and one at or past the end gives 0. The offset must not be
// negative.
std::int64_t ReadFrom(void* file, std::int64_t offset, void* into, std::int64_t bytes) {
  const Bytes& b = *static_cast<const Bytes*>(file);
  if (offset >= static_cast<std::int64_t>(b.size())) return 0;
  const std::int64_t got =
      std::min<std::int64_t>(bytes, static_cast<std::int64_t>(b.size()) - offset);
  std::memcpy(into, b.data() + offset, static_cast<std::size_t>(got));
  return got;
}

TEST(WavDataBroken, ADataChunkThatClaimsMoreThanTheFileHoldsOrNothingIsBroken) {
  struct Case {
    const char* What;
    const char* Riff;
    const char* Wave;
    std::uint32_t OddChunk;  // bytes of a chunk before the data, 0 for none
    std::uint32_t Claimed;   // the data chunk's length
    std::size_t Held;        // the data bytes in the file
    bool Broken;
    std::int64_t Length;  // the data's length FindWavData gives; -1 where it finds none
  };
  // A plain claim is expected back as it stands even when the file falls short (100 claimed, 99
  // held: broken, length 100). A claim of 0xFFFFFFFF takes what is there instead, so 10 held bytes
  // give length 10.
  const std::vector<Case> cases = {
      {"whole", "RIFF", "WAVE", 0, 100, 100, false, 100},
      {"one byte short", "RIFF", "WAVE", 0, 100, 99, true, 100},
      {"with room to spare", "RIFF", "WAVE", 0, 100, 140, false, 100},
      {"all ones: to the end", "RIFF", "WAVE", 0, 0xFFFFFFFFu, 10, false, 10},
      {"zero: empty", "RIFF", "WAVE", 0, 0, 10, true, 0},
      {"after an odd chunk and its pad byte", "RIFF", "WAVE", 7, 100, 100, false, 100},
      {"after an odd chunk, short", "RIFF", "WAVE", 7, 100, 99, true, 100},
      {"after an odd chunk, to the end", "RIFF", "WAVE", 7, 0xFFFFFFFFu, 33, false, 33},
      {"no RIFF", "RIFX", "WAVE", 0, 100, 10, false, -1},
      {"no WAVE", "RIFF", "AVI ", 0, 100, 10, false, -1},
  };
  for (const Case& c : cases) {
    Bytes file(c.Riff, c.Riff + 4);
    // The RIFF size stays 0 in every row, so the expected results can't rest on it, only on the
    // real size passed in.
    Put32(file, 0);
    file.insert(file.end(), c.Wave, c.Wave + 4);
    PutChunk(file, "fmt ", 16, 16);
    // The pad byte is written but not counted in the length: 7 claimed, 8 stored. A walk that
    // forgot it would look for the data chunk one byte early.
    if (c.OddChunk != 0) PutChunk(file, "LIST", c.OddChunk, c.OddChunk + 1);
    PutChunk(file, "data", c.Claimed, c.Held);
    const auto size = static_cast<std::int64_t>(file.size());
    // Asked of the rows without a data chunk to find too: those are expected to be not broken.
    EXPECT_EQ(snd::core::WavDataBroken(ReadFrom, &file, size), c.Broken) << c.What;
    const snd::core::WavData data = snd::core::FindWavData(ReadFrom, &file, size);
    EXPECT_EQ(data.Found, c.Length >= 0) << c.What;
    if (!data.Found) continue;
    // The data chunk is written last, so its body starts the held bytes before the end: 12 + 24 +
    // 8 = 44 without the odd chunk, 60 with it.
    EXPECT_EQ(data.Offset, size - static_cast<std::int64_t>(c.Held)) << c.What;
    EXPECT_EQ(data.Length, c.Length) << c.What;
  }
}

TEST(PcmToShort, EveryWidthGivesTheSame16BitValues) {
  struct Case {
    int Bits;
    bool IsFloat;
    Bytes In;
    std::vector<std::int16_t> Out;
  };
  const float floats[] = {0.0f, 0.5f, -1.0f, 2.0f, -3.0f};
  Bytes floatBytes(sizeof floats);
  std::memcpy(floatBytes.data(), floats, sizeof floats);
  const double doubles[] = {0.0, 0.5, -1.0, 2.0, -3.0, std::nan("")};
  Bytes doubleBytes(sizeof doubles);
  std::memcpy(doubleBytes.data(), doubles, sizeof doubles);
  // Eight-bit samples are unsigned around 128: (192 - 128) * 256 = 16384. Wider integers keep
  // their top 16 bits, so the low 0xAA is dropped. Floats scale by 32767 and clamp, so -1.0 and
  // -3.0 both give -32767; NaN gives 0.
  const std::vector<Case> cases = {
      {8, false, {128, 192, 0, 255}, {0, 16384, -32768, 32512}},
      {16, false, {0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}, {16384, -32768, 32767}},
      {24, false, {0xAA, 0x00, 0x40, 0xFF, 0x00, 0x80}, {16384, -32768}},
      {32, false, {0x12, 0x34, 0x00, 0x40, 0xFF, 0xFF, 0x00, 0x80}, {16384, -32768}},
      {32, true, floatBytes, {0, 16384, -32767, 32767, -32767}},
      {64, true, doubleBytes, {0, 16384, -32767, 32767, -32767, 0}},
  };
  for (const Case& c : cases) {
    // No row expects a 7, so a sample left unwritten shows up in the comparison.
    std::vector<std::int16_t> out(c.Out.size(), 7);
    ASSERT_TRUE(snd::core::PcmToShort(c.In.data(), c.Bits, c.IsFloat,
                                      static_cast<std::int64_t>(out.size()), out.data()))
        << c.Bits << (c.IsFloat ? " float" : "");
    EXPECT_EQ(out, c.Out) << c.Bits << (c.IsFloat ? " float" : "");
  }
  // Zero input would convert to 0, so a 7 still here shows that a refused format wrote nothing.
  std::int16_t untouched = 7;
  const unsigned char zero[8] = {};
  // 64 bits is taken only as float, and 16 only as integer.
  for (const auto& [bits, isFloat] :
       {std::pair{12, false}, std::pair{64, false}, std::pair{16, true}, std::pair{128, true}}) {
    EXPECT_FALSE(snd::core::PcmToShort(zero, bits, isFloat, 1, &untouched)) << bits;
  }
  EXPECT_EQ(untouched, 7);
}

}  // namespace
