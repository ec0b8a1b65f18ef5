// Tones, the wave-writer configuration and the reading of its output, for the audio tests.
#include "tests/support/sound_files.h"

#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace soundtest {

// Takes interleaved samples, and channels must not be 0. False when the file cannot be opened,
// fully written or closed.
bool WriteSound(const std::string& path, const std::vector<float>& samples, int rate, int channels,
                Encoding encoding) {
  // Indexed by the value of Encoding, so the entries must stay in the order of its enumerators.
  constexpr int Formats[] = {
      SF_FORMAT_WAV | SF_FORMAT_PCM_16,          SF_FORMAT_WAV | SF_FORMAT_GSM610,
      SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
      SF_FORMAT_OGG | SF_FORMAT_VORBIS,          SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
      SF_FORMAT_WAV | SF_FORMAT_PCM_24,          SF_FORMAT_WAV | SF_FORMAT_PCM_32,
      SF_FORMAT_WAV | SF_FORMAT_FLOAT,           SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM,
      SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM,        SF_FORMAT_WAV | SF_FORMAT_DOUBLE};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = Formats[static_cast<int>(encoding)];
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  // Counts whole frames only: 5 samples in 2 channels make 2 frames, and the last sample is left
  // out.
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool written = sf_writef_float(file, samples.data(), frames) == frames;
  // The close comes first in the condition so that it runs even after a short write; its result
  // counts because closing can still write data.
  return sf_close(file) == 0 && written;
}

bool WriteTone(const std::string& path, float frequency, float seconds, int rate, int channels,
               float peak) {
  // Only a lower-case .mp3 ending selects MP3; any other name gets a 16-bit WAV.
  const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
  // Rounded, so that a product just under a whole number does not lose a frame.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  // Radians per frame: 441 Hz at a rate of 44100 gives about 0.0628, a full wave every 100 frames.
  const double step = 2.0 * M_PI * frequency / rate;
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<float>(peak * std::sin(step * static_cast<double>(i)));
    }
  }
  return WriteSound(path, samples, rate, channels, mp3 ? Encoding::Mp3 : Encoding::Wav16);
}

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexmoor-audio-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so pattern then holds the new folder's name.
  // Empty on failure.
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void UseWaveWriter(const std::string& folder, const std::string& capturePath) {
  const std::string conf = folder + "/alsoft.conf";
  std::ofstream out(conf);
  out << "[general]\ndrivers = wave\n";
  if (!capturePath.empty()) out << "[wave]\nfile = " << capturePath << "\n";
  out.close();
  // OpenAL Soft finds its configuration through this variable, so call this before the library
  // first reads it.
  setenv("ALSOFT_CONF", conf.c_str(), 1);
}

namespace {

std::uint32_t Little32(const unsigned char* p) {
  // The top byte is widened to unsigned before the shift, as a value of 128 or more would reach an
  // int's sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// Walks the RIFF chunks to the data, then turns each sample into a float. A missing file or an
// unsupported format gives no samples.
Capture ReadCapture(const std::string& path) {
  Capture capture;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // The writer fills in the chunk sizes only when it stops, so the data runs to the end.
  std::size_t at = 12;
  int channels = 0;
  int bits = 0;
  bool isFloat = false;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t length = Little32(&bytes[at + 4]);
    // 24 bytes cover the chunk's 8-byte header and the 16 bytes of basic format fields read below.
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
      const unsigned tag = bytes[at + 8] | bytes[at + 9] << 8;
      channels = bytes[at + 10] | bytes[at + 11] << 8;
      capture.Rate = static_cast<int>(Little32(&bytes[at + 12]));
      bits = bytes[at + 22] | bytes[at + 23] << 8;
      // An extensible header names the sample type in the first two bytes of its subformat.
      const unsigned type = tag == 0xFFFE && at + 34 <= bytes.size()
                                ? static_cast<unsigned>(bytes[at + 32] | bytes[at + 33] << 8)
                                : tag;
      // Format tag 3 is IEEE float; integer PCM has tag 1.
      isFloat = type == 3;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      at += 8;
      break;
    }
    // RIFF pads chunks to an even size: a length of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + length + (length & 1);
  }
  // Takes stereo only, as 16-bit integers, 32-bit integers or 32-bit floats. Rate may already be
  // set when this returns without samples.
  if (channels != 2 || (bits != 16 && bits != 32) || (bits == 16 && isFloat)) return capture;
  const std::size_t width = static_cast<std::size_t>(bits / 8);
  for (; at + width <= bytes.size(); at += width) {
    if (isFloat) {
      float value = 0.0f;
      std::memcpy(&value, &bytes[at], sizeof value);
      capture.Samples.push_back(value);
    } else if (bits == 16) {
      const auto value = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
      // Full scale is 32768, so -32768 becomes -1.0 and 16384 becomes 0.5.
      capture.Samples.push_back(static_cast<float>(value) / 32768.0f);
    } else {
      const auto value = static_cast<std::int32_t>(Little32(&bytes[at]));
      capture.Samples.push_back(static_cast<float>(value / 2147483648.0));
    }
  }
  capture.Samples.resize(capture.Frames() * 2);
  return capture;
}

// The result is interleaved stereo whatever the file's channel count, and empty when the file
// cannot be opened.
std::vector<float> ReadSound(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  // The decoder may deliver fewer frames than the header promises, so the code below goes by the
  // count really read.
  const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  if (info.channels == 2) {
    samples.resize(static_cast<std::size_t>(frames) * 2);
    return samples;
  }
  std::vector<float> stereo;
  for (sf_count_t i = 0; i < frames; ++i) {
    // Takes the first channel of each frame and doubles it: mono a, b becomes a, a, b, b. With
    // more than two channels the others are dropped.
    const float v = samples[static_cast<std::size_t>(i * info.channels)];
    stereo.insert(stereo.end(), {v, v});
  }
  return stereo;
}

}  // namespace soundtest
