// The conformance suite's sound files, written on the build machine with libsndfile: tones in
// every encoding, and the broken and odd files the call cases need.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sound_contract/contract.h"

namespace contract {
namespace {

using soundtest::Encoding;

// A sine of the given frequency (Hz) and peak, seconds long, on every channel alike.
std::vector<float> Sine(float frequency, double seconds, int rate, int channels, float peak) {
  // Rounding keeps a product that lands just under a whole number from losing a frame, so a
  // fixture's Frames / Rate comes back as exactly Frames. A length of 0.002 s at 44100 Hz is 88.2,
  // hence 88 frames.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> samples;
  samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    // The phase is worked out afresh from the frame index, in double, so error does not build up
    // over a long tone. Every tone starts at zero.
    const float v =
        peak * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
    // Samples are interleaved: one frame of three channels is the same value three times in a row.
    for (int c = 0; c < channels; ++c) samples.push_back(v);
  }
  return samples;
}

bool Write(const std::string& path, const std::vector<float>& samples, int rate, int channels,
           Encoding encoding = Encoding::Wav16) {
  return soundtest::WriteSound(path, samples, rate, channels, encoding);
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take every byte as it is, whitespace included. A file that cannot be
  // opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The same WAV with its data chunk's length set to length.
bool WithDataLength(const std::string& from, const std::string& to, std::uint32_t length) {
  std::vector<unsigned char> bytes = Bytes(from);
  // Chunks start after the 12-byte RIFF header, each with a four-byte name and a four-byte length.
  // The walk stops when fewer than 8 bytes are left, so a chunk header is never read past the end.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    // The length is little-endian. The top byte is cast before its shift, since a set high bit
    // would not fit a signed int.
    const std::uint32_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                               static_cast<std::uint32_t>(bytes[at + 7]) << 24;
    if (std::string(bytes.begin() + static_cast<long>(at),
                    bytes.begin() + static_cast<long>(at) + 4) == "data") {
      // Only these four bytes change, low byte first; the samples and the RIFF length stay as they
      // were.
      for (int i = 0; i < 4; ++i)
        bytes[at + 4 + static_cast<std::size_t>(i)] = (length >> (8 * i)) & 0xFF;
      return WriteBytes(to, bytes);
    }
    // Chunks are padded to an even size, and the pad byte is not counted in the length: a chunk of
    // 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

bool WriteFixtures(const std::string& folder) {
  const auto path = [&folder](const char* name) { return folder + "/" + name; };
  bool ok = true;
  for (const Fixture& f : Encodings()) {
    // The write stands left of && ok here and below, so a failure is remembered but the remaining
    // files are still attempted.
    ok = Write(path(f.Name),
               Sine(1000.0f, static_cast<double>(f.Frames) / f.Rate, f.Rate, f.Channels, 0.5f),
               f.Rate, f.Channels, f.Encoding) &&
         ok;
  }
  ok = Write(path("tone.wav"), Sine(1000.0f, 0.3, 22050, 1, 0.5f), 22050, 1) && ok;
  ok = Write(path("blip.wav"), Sine(1000.0f, 0.05, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("tiny.wav"), Sine(1000.0f, 0.002, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("long.wav"), Sine(200.0f, 2.0, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("theme.wav"), Sine(300.0f, 2.0, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("short-stream.wav"), Sine(1000.0f, 0.2, 44100, 1, 0.5f), 44100, 1) && ok;
  // 0.25 s of 1 kHz is 250 whole cycles, so that it loops without a seam.
  ok = Write(path("loop.wav"), Sine(1000.0f, 0.25, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("marker.wav"), Sine(500.0f, 0.1, 44100, 1, 0.5f), 44100, 1) && ok;
  ok = Write(path("three.wav"), Sine(1000.0f, 0.1, 44100, 3, 0.5f), 44100, 3) && ok;
  ok = Write(path("pan.wav"), Sine(1000.0f, 0.3, 44100, 1, 0.5f), 44100, 1) && ok;
  // A decoder that cannot seek, and so starts over by reading the file again.
  ok = Write(path("gsm.wav"), Sine(1000.0f, 1.0, 8000, 1, 0.5f), 8000, 1, Encoding::WavGsm) && ok;
  // The first part is 150 whole cycles and the second 1050, so the pitch changes at a zero
  // crossing without a jump. Together they last one second.
  std::vector<float> rising = Sine(500.0f, 0.3, 44100, 1, 0.5f);
  const std::vector<float> high = Sine(1500.0f, 0.7, 44100, 1, 0.5f);
  rising.insert(rising.end(), high.begin(), high.end());
  ok = Write(path("rising.wav"), rising, 44100, 1) && ok;

  // This must follow the writing of tone.wav, from which the cut file is made.
  const std::vector<unsigned char> tone = Bytes(path("tone.wav"));
  // The first half keeps the header, which still declares the full data length.
  ok = WriteBytes(path("cut.wav"),
                  {tone.begin(), tone.begin() + static_cast<long>(tone.size() / 2)}) &&
       ok;
  // The samples are all still there, though the header declares none.
  ok = WithDataLength(path("tone.wav"), path("length-zero.wav"), 0) && ok;
  ok = WithDataLength(path("tone.wav"), path("length-ones.wav"), 0xFFFFFFFFu) && ok;
  ok = WriteBytes(path("empty.wav"), {}) && ok;
  const std::string text = "not a sound at all\n";
  ok = WriteBytes(path("text.wav"), {text.begin(), text.end()}) && ok;
  // A folder under a sound file's name. The result is left out of ok because it is also false when
  // the folder already exists, as on a second run into the same place.
  std::filesystem::create_directory(path("folder.wav"));
  return ok;
}

}  // namespace contract
