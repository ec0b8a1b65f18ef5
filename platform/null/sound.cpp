// The sound library's backend with no output: it reads PCM and float WAV itself and keeps
// every voice's time as a mixer would, but plays nothing. It runs the whole library, and its
// conformance suite, on a machine with no sound at all; ADPCM and MP3 it refuses as undecodable.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/posix/regular_file.h"
#include "platform/sound_backend.h"
#include "platform/sound_feeder.h"

namespace snd {
namespace backend {

struct Decoder {
  int Descriptor = -1;  // the file, open for as long as the decoder is
  int Bits = 0;         // per sample
  bool IsFloat = false;
  int Channels = 0;
  int Rate = 0;                // Hz
  std::int64_t DataStart = 0;  // bytes to the first frame
  std::int64_t Frames = 0;     // whole frames in the data chunk
  std::int64_t Next = 0;       // the next frame to read
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kFeederPeriod{10};
constexpr int kSoundSlots = 256;         // as the core's sound table
constexpr std::uint16_t kFormatPcm = 1;  // WAV format tags
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

enum class State { Stopped, Paused, Playing };

struct VoiceRecord {
  State Now = State::Stopped;
  bool IsStream = false;
  int Sound = 0;
  bool Looping = false;
  float Pitch = 1.0f;
  int Rate = 0;             // Hz of what it plays
  double Position = 0.0;    // frames into the sample, or into the stream's first buffer
  Clock::time_point Since;  // when Position was last brought up to date
  std::deque<int> Queued;   // a stream's buffers, in frames
};

struct SampleRecord {
  std::int64_t Frames = 0;
  int Rate = 0;
};

int VoiceCount = 0;
std::array<VoiceRecord, MaxSystemChannels> Voices;
std::array<SampleRecord, kSoundSlots> Samples;

std::int64_t ReadAt(void* file, std::int64_t offset, void* into, std::int64_t bytes) {
  const ssize_t got = pread(*static_cast<int*>(file), into, static_cast<std::size_t>(bytes),
                            static_cast<off_t>(offset));
  return got < 0 ? 0 : got;
}

std::uint32_t Little(const unsigned char* b, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[i];
  return value;
}

// Finds the format and the data of a PCM or float WAV; false for anything else.
bool ReadLayout(int descriptor, std::int64_t size, Decoder& d) {
  int fd = descriptor;
  unsigned char head[12];
  if (ReadAt(&fd, 0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return false;
  }
  int blockAlign = 0;
  for (std::int64_t at = 12;;) {
    unsigned char chunk[8];
    if (ReadAt(&fd, at, chunk, 8) != 8) return false;
    const std::uint32_t length = Little(chunk + 4, 4);
    at += 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
      unsigned char f[40] = {};
      ReadAt(&fd, at, f, std::min<std::int64_t>(length, sizeof f));
      auto tag = static_cast<std::uint16_t>(Little(f, 2));
      if (tag == kFormatExtensible && length >= 40)
        tag = static_cast<std::uint16_t>(Little(f + 24, 2));
      d.Channels = static_cast<int>(Little(f + 2, 2));
      d.Rate = static_cast<int>(Little(f + 4, 4));
      blockAlign = static_cast<int>(Little(f + 12, 2));
      d.Bits = static_cast<int>(Little(f + 14, 2));
      d.IsFloat = tag == kFormatFloat;
      std::int16_t probe = 0;
      const unsigned char zero[8] = {};
      if ((tag != kFormatPcm && tag != kFormatFloat) || d.Channels < 1 ||
          d.Channels > MaxFileChannels || d.Rate <= 0 || blockAlign != d.Channels * d.Bits / 8 ||
          !core::PcmToShort(zero, d.Bits, d.IsFloat, 1, &probe)) {
        return false;
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (blockAlign == 0) return false;
      const core::WavData data = core::FindWavData(ReadAt, &fd, size);
      d.DataStart = data.Offset;
      d.Frames = data.Length / blockAlign;
      d.Descriptor = descriptor;
      return d.Frames > 0;
    }
    at += static_cast<std::int64_t>(length) + (length & 1);
  }
}

// Brings a voice's position up to now: a sample plays out unless it loops, a stream's buffers
// are used up one after another, and a voice with nothing left stops.
void Advance(VoiceRecord& v) {
  const Clock::time_point now = Clock::now();
  if (v.Now == State::Playing) {
    v.Position += std::chrono::duration<double>(now - v.Since).count() * v.Rate * v.Pitch;
  }
  v.Since = now;
  if (v.Now != State::Playing) return;
  if (v.IsStream) {
    while (!v.Queued.empty() && v.Position >= v.Queued.front()) {
      v.Position -= v.Queued.front();
      v.Queued.pop_front();
    }
    if (v.Queued.empty()) {
      v.Now = State::Stopped;
      v.Position = 0.0;
    }
    return;
  }
  const auto frames = static_cast<double>(Samples[v.Sound].Frames);
  if (v.Looping && frames > 0) {
    while (v.Position >= frames) v.Position -= frames;
  } else if (v.Position >= frames) {
    v.Now = State::Stopped;
  }
}

void Ready(int voice, bool isStream, int sound, bool looping) {
  VoiceRecord& v = Voices[voice];
  v = VoiceRecord{};
  v.IsStream = isStream;
  v.Sound = sound;
  v.Looping = looping;
  v.Rate = isStream ? 0 : Samples[sound].Rate;
  v.Since = Clock::now();
}

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  const posix::RegularFile opened = posix::OpenRegularFile(path);
  if (opened.Missing) return FMOD_ERR_FILE_NOTFOUND;
  if (opened.Descriptor < 0) return FMOD_ERR_FORMAT;
  const int descriptor = opened.Descriptor;
  Decoder d;
  int fd = descriptor;
  const bool ok =
      !core::WavDataBroken(ReadAt, &fd, opened.Size) && ReadLayout(descriptor, opened.Size, d);
  if (!ok) {
    close(descriptor);
    return FMOD_ERR_FORMAT;
  }
  *decoder = new Decoder(d);
  *info = DecoderInfo{d.Rate, d.Channels, d.Frames, true};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* d, std::int16_t* pcm, std::int64_t frames) {
  const int frameBytes = d->Channels * d->Bits / 8;
  frames = std::min(frames, d->Frames - d->Next);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(frames * frameBytes));
  const std::int64_t got = ReadAt(&d->Descriptor, d->DataStart + d->Next * frameBytes, bytes.data(),
                                  static_cast<std::int64_t>(bytes.size())) /
                           frameBytes;
  core::PcmToShort(bytes.data(), d->Bits, d->IsFloat, got * d->Channels, pcm);
  d->Next += got;
  return got;
}

bool RewindDecoder(Decoder* d) {
  d->Next = 0;
  return true;
}

void WaitDecoder(Decoder*) {}

void CloseDecoder(Decoder* d) {
  close(d->Descriptor);
  delete d;
}

FMOD_RESULT OpenDevice(int voices) {
  VoiceCount = voices;
  for (int i = 0; i < voices; ++i) Ready(i, false, 0, false);
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

void CloseDevice() { VoiceCount = 0; }

// No device, so none to lose.
bool DeviceLost() { return false; }
bool OpenReplacement() { return false; }
void UseReplacement() {}
void CloseLost() {}

FMOD_RESULT MakeSample(int sound, const std::int16_t*, std::int64_t frames, int, int rate) {
  Samples[sound] = SampleRecord{frames, rate};
  return FMOD_OK;
}

void FreeSample(int sound) { Samples[sound] = SampleRecord{}; }

void LoadSample(int voice, int sound, bool looping) { Ready(voice, false, sound, looping); }
void LoadStream(int voice) { Ready(voice, true, 0, false); }

int StreamRoom(int voice) {
  Advance(Voices[voice]);
  return StreamBuffers - static_cast<int>(Voices[voice].Queued.size());
}

void QueueStream(int voice, const std::int16_t*, int frames, int, int rate) {
  Voices[voice].Rate = rate;
  Voices[voice].Queued.push_back(frames);
}

int StreamQueued(int voice) {
  Advance(Voices[voice]);
  return static_cast<int>(Voices[voice].Queued.size());
}

void PlayVoice(int voice) {
  VoiceRecord& v = Voices[voice];
  Advance(v);
  if (v.Now == State::Playing) return;
  v.Now = State::Playing;
  v.Since = Clock::now();
  Advance(v);
}

void PauseVoice(int voice) {
  Advance(Voices[voice]);
  if (Voices[voice].Now == State::Playing) Voices[voice].Now = State::Paused;
}

void StopVoice(int voice) {
  VoiceRecord& v = Voices[voice];
  v.Now = State::Stopped;
  v.Queued.clear();
  v.Position = 0.0;
}

bool VoiceStopped(int voice) {
  Advance(Voices[voice]);
  return Voices[voice].Now == State::Stopped;
}

void SetPan(int, float) {}
void SetVolume(int, float) {}

void SetPitch(int voice, float pitch) {
  Advance(Voices[voice]);
  Voices[voice].Pitch = pitch;
}

}  // namespace backend
}  // namespace snd
