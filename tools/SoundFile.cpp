// libsndfile, declared here by hand for the few calls and values the tools use; the library itself
// is the system's.
#include "tools/SoundFile.h"

#include <cstdint>

namespace {

extern "C" {
struct SNDFILE_tag;
using SNDFILE = SNDFILE_tag;
using sf_count_t = std::int64_t;
struct SF_INFO {
  sf_count_t frames;
  int samplerate;
  int channels;
  int format;
  int sections;
  int seekable;
};
SNDFILE* sf_open(const char* path, int mode, SF_INFO* info);
int sf_close(SNDFILE* file);
int sf_command(SNDFILE* file, int command, void* data, int datasize);
sf_count_t sf_writef_float(SNDFILE* file, const float* ptr, sf_count_t frames);
sf_count_t sf_readf_float(SNDFILE* file, float* ptr, sf_count_t frames);
const char* sf_strerror(SNDFILE* file);
}

constexpr int OpenRead = 0x10;
constexpr int OpenWrite = 0x20;
constexpr int FormatWav = 0x010000;
constexpr int FormatPcm16 = 0x0002;
constexpr int FormatMpeg = 0x230000;
constexpr int FormatMpegLayer3 = 0x0082;
constexpr int FormatGsm610 = 0x0020;
constexpr int FormatFlac = 0x170000;
constexpr int FormatOgg = 0x200000;
constexpr int FormatVorbis = 0x0060;
constexpr int CommandCompressionLevel = 0x1301;  // data: a double, 0 best quality to 1 smallest
constexpr int CommandClipping = 0x10C0;          // data: none; datasize 1 turns clipping on
// Our theme is quiet, sustained music: near-best quality keeps its pads free of swirl.
constexpr double Mp3CompressionLevel = 0.2;

// Per thread: the generator writes the theme on a thread of its own.
thread_local std::string Error;

bool Write(const std::string& path, const tSoundFile::Sound& sound, int format, bool mp3) {
  if (sound.Channels < 1 || sound.Samples.size() % sound.Channels != 0) {
    Error = "bad channel layout";
    return false;
  }
  SF_INFO info{0, sound.Rate, sound.Channels, format, 0, 0};
  SNDFILE* file = sf_open(path.c_str(), OpenWrite, &info);
  if (!file) {
    Error = sf_strerror(nullptr);
    return false;
  }
  // Rounding must saturate rather than wrap if a sample ever reaches full scale.
  sf_command(file, CommandClipping, nullptr, 1);
  if (mp3) {
    double level = Mp3CompressionLevel;
    sf_command(file, CommandCompressionLevel, &level, sizeof level);
  }
  sf_count_t frames = static_cast<sf_count_t>(sound.Samples.size() / sound.Channels);
  bool whole = sf_writef_float(file, sound.Samples.data(), frames) == frames;
  if (!whole) Error = sf_strerror(file);
  if (sf_close(file) != 0 && whole) {
    Error = "could not finish the file";
    whole = false;
  }
  return whole;
}

}  // namespace

namespace tSoundFile {

bool WriteWav16(const std::string& path, const Sound& sound) {
  return Write(path, sound, FormatWav | FormatPcm16, false);
}

bool WriteMp3(const std::string& path, const Sound& sound) {
  return Write(path, sound, FormatMpeg | FormatMpegLayer3, true);
}

bool WriteWavGsm(const std::string& path, const Sound& sound) {
  return Write(path, sound, FormatWav | FormatGsm610, false);
}

bool WriteFlac16(const std::string& path, const Sound& sound) {
  return Write(path, sound, FormatFlac | FormatPcm16, false);
}

bool WriteOggVorbis(const std::string& path, const Sound& sound) {
  return Write(path, sound, FormatOgg | FormatVorbis, false);
}

bool ReadSound(const std::string& path, Sound& sound) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), OpenRead, &info);
  if (!file) {
    Error = sf_strerror(nullptr);
    return false;
  }
  sound.Rate = info.samplerate;
  sound.Channels = info.channels;
  sound.Samples.clear();
  // Decoders may not know the length ahead (an MP3 without its tag), so read until the end.
  std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
  sf_count_t got;
  while ((got = sf_readf_float(file, chunk.data(), 4096)) > 0)
    sound.Samples.insert(sound.Samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
  sf_close(file);
  return true;
}

std::string LastError() { return Error; }

}  // namespace tSoundFile
