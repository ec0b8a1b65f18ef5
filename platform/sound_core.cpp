// The sound library's core, the same on every machine: one system, a table of sounds and a
// table of channels, all under one lock that the backend's stream feeder shares. The backend
// behind sound_backend.h decodes the files and drives the voices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_backend.h"

namespace snd {
namespace {

constexpr int kSoundSlots = 256;         // sound table entries; 0 is never handed out
constexpr std::uint32_t kIndexBits = 8;  // low bits of a handle: the table index
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFu;  // the generation wraps, skipping 0
constexpr int kReadChunkFrames = 8192;                // frames per read while decoding a sample

struct SoundRecord {
  std::uint32_t Generation = 0;
  bool Live = false;
  bool IsStream = false;
  bool Looping = false;
  int Rate = 0;                        // Hz
  int Channels = 0;                    // 1 or 2
  backend::Decoder* Stream = nullptr;  // a stream's open file, shared by every play of it
  std::int16_t* Whole = nullptr;       // or, for one shorter than a stream buffer, all of it
  int WholeFrames = 0;
};

struct ChannelRecord {
  std::uint32_t Generation = 0;
  bool Busy = false;
  bool Paused = false;
  int SoundIndex = 0;
  bool IsStream = false;
  bool Looping = false;
  bool StreamEnded = false;    // a stream that plays once has read its last frame
  bool StreamWaiting = false;  // its file is still being decoded: nothing more to queue yet
  int WholeAt = 0;             // the next frame of a stream held whole
  std::uint64_t StartOrder = 0;
  float Rate = 0.0f;       // Hz, the sound's own
  float Frequency = 0.0f;  // Hz, as played
  float Pitch = 1.0f;      // as the backend was given them, for a device that replaces the
  float Pan = 0.0f;        // one that went away
  float Volume = 1.0f;
};

struct SystemRecord {
  std::uint32_t Generation = 0;
  bool Created = false;
  bool Initialised = false;
  int ChannelCount = 0;
};

// All of it is plain data, so that a feeder still running while the program ends finds it
// whole, whatever order the program's statics are torn down in.
static_assert(std::is_trivially_destructible_v<SoundRecord> &&
              std::is_trivially_destructible_v<ChannelRecord> &&
              std::is_trivially_destructible_v<SystemRecord>);
std::mutex Lock;
SystemRecord System;
std::array<SoundRecord, kSoundSlots> Sounds;
std::array<ChannelRecord, MaxSystemChannels> Channels;
std::uint64_t StartCounter = 0;
std::array<std::int16_t, backend::StreamBufferFrames * backend::MaxFileChannels> Scratch;

std::uint32_t NextGeneration(std::uint32_t generation) {
  generation = (generation + 1) & kGenerationMask;
  return generation == 0 ? 1 : generation;
}

std::uint32_t MakeHandle(std::uint32_t generation, int index) {
  return generation << kIndexBits | static_cast<std::uint32_t>(index);
}

int Voice(const ChannelRecord& c) { return static_cast<int>(&c - Channels.data()); }

bool SystemValid(FMOD_SYSTEM handle) {
  return System.Created && static_cast<std::uint32_t>(handle) == MakeHandle(System.Generation, 1);
}

// The table index of a live sound, or 0.
int SoundIndex(FMOD_SOUND handle) {
  const auto value = static_cast<std::uint32_t>(handle);
  const int index = static_cast<int>(value & kIndexMask);
  if (index == 0 || !System.Initialised) return 0;
  const SoundRecord& s = Sounds[index];
  return s.Live && MakeHandle(s.Generation, index) == value ? index : 0;
}

void ClearChannel(ChannelRecord& c) {
  backend::StopVoice(Voice(c));
  c.Busy = false;
}

// A one-shot sample that has played out frees its channel here; streams are freed by the feeder.
// A looping sample stops only with its device, and plays again on the next one.
bool ChannelBusy(ChannelRecord& c) {
  if (!c.Busy || c.IsStream || c.Paused) return c.Busy;
  if (backend::VoiceStopped(Voice(c)) && !(c.Looping && backend::DeviceLost())) ClearChannel(c);
  return c.Busy;
}

// The channel a handle names while that use of it lasts, or null.
ChannelRecord* FindChannel(FMOD_CHANNEL handle) {
  const auto value = static_cast<std::uint32_t>(handle);
  const int index = static_cast<int>(value & kIndexMask);
  if (!System.Initialised || index < 1 || index > System.ChannelCount) return nullptr;
  ChannelRecord& c = Channels[index - 1];
  if (MakeHandle(c.Generation, index) != value || !ChannelBusy(c)) return nullptr;
  return &c;
}

// Runs one channel call under the lock, once the handle has been found to be live.
template <typename Call>
FMOD_RESULT OnChannel(FMOD_CHANNEL channel, Call call) {
  std::lock_guard<std::mutex> hold(Lock);
  ChannelRecord* c = FindChannel(channel);
  return c == nullptr ? FMOD_ERR_INVALID_HANDLE : call(*c);
}

// Copies up to one buffer of a stream held whole into Scratch, round and round if it loops.
int CopyWholeStream(ChannelRecord& c) {
  const SoundRecord& s = Sounds[c.SoundIndex];
  int filled = 0;
  while (filled < backend::StreamBufferFrames) {
    const int frames = std::min(backend::StreamBufferFrames - filled, s.WholeFrames - c.WholeAt);
    std::copy_n(s.Whole + c.WholeAt * s.Channels, frames * s.Channels,
                Scratch.data() + filled * s.Channels);
    filled += frames;
    c.WholeAt += frames;
    if (c.WholeAt < s.WholeFrames) continue;
    c.WholeAt = 0;
    if (!c.Looping) {
      c.StreamEnded = true;
      break;
    }
  }
  return filled;
}

// Reads up to one buffer of the channel's stream into Scratch, going on from the start across
// the end of a looping one; returns the frames read.
int ReadStream(ChannelRecord& c) {
  SoundRecord& s = Sounds[c.SoundIndex];
  if (s.Whole != nullptr) return CopyWholeStream(c);
  int filled = 0;
  bool rewound = false;  // nothing has been read since the last rewind
  while (filled < backend::StreamBufferFrames) {
    const auto got = static_cast<int>(backend::ReadDecoder(
        s.Stream, Scratch.data() + filled * s.Channels, backend::StreamBufferFrames - filled));
    c.StreamWaiting = got == backend::DecoderNotReady;
    if (c.StreamWaiting) break;
    filled += got;
    if (got > 0) rewound = false;
    if (filled == backend::StreamBufferFrames) break;
    // A short read is the end of the file, whatever its header promised; a file that gives
    // nothing even from its start has nothing left to loop.
    if (!c.Looping || rewound || !backend::RewindDecoder(s.Stream)) {
      c.StreamEnded = true;
      break;
    }
    rewound = true;
  }
  return filled;
}

// Queues as many buffers as the channel's voice takes, until the stream has ended.
void FillStream(ChannelRecord& c) {
  const SoundRecord& s = Sounds[c.SoundIndex];
  for (int room = backend::StreamRoom(Voice(c)); room > 0 && !c.StreamEnded; --room) {
    const int frames = ReadStream(c);
    if (frames == 0) break;
    backend::QueueStream(Voice(c), Scratch.data(), frames, s.Channels, s.Rate);
  }
}

void FreeSound(int index) {
  SoundRecord& s = Sounds[index];
  for (int i = 0; i < System.ChannelCount; ++i) {
    if (Channels[i].Busy && Channels[i].SoundIndex == index) ClearChannel(Channels[i]);
  }
  if (s.Stream != nullptr) backend::CloseDecoder(s.Stream);
  if (!s.IsStream) backend::FreeSample(index);
  delete[] s.Whole;
  s.Stream = nullptr;
  s.Whole = nullptr;
  s.WholeFrames = 0;
  s.Live = false;
}

// Decodes a whole sample into pcm, stopping once it is past the ceiling; the result is what
// the sample's creation returns.
FMOD_RESULT DecodeSample(backend::Decoder* decoder, const backend::DecoderInfo& info,
                         std::vector<std::int16_t>& pcm, std::int64_t& frames) {
  if (info.FramesExact && info.Frames > MaxSampleFrames) return FMOD_ERR_FORMAT;
  // Read until a short read: an MP3's frame count is only an estimate.
  frames = 0;
  for (;;) {
    pcm.resize(static_cast<std::size_t>((frames + kReadChunkFrames) * info.Channels));
    const std::int64_t got =
        backend::ReadDecoder(decoder, pcm.data() + frames * info.Channels, kReadChunkFrames);
    if (got == backend::DecoderNotReady) {
      backend::WaitDecoder(decoder);
      continue;
    }
    frames += got;
    if (frames > MaxSampleFrames) return FMOD_ERR_FORMAT;
    if (got < kReadChunkFrames) break;
  }
  return frames == 0 ? FMOD_ERR_FORMAT : FMOD_OK;
}

// A stream's first buffer is read to see that it holds a sound. One that ends within it is
// kept whole, so that however short it is, it loops with no more reading; any other is
// rewound to be read as it plays.
FMOD_RESULT ReadStreamStart(backend::Decoder*& decoder, int channels,
                            std::vector<std::int16_t>& pcm, std::int64_t& frames) {
  pcm.resize(static_cast<std::size_t>(backend::StreamBufferFrames * channels));
  frames = backend::ReadDecoder(decoder, pcm.data(), backend::StreamBufferFrames);
  // Still being decoded: the backend has found it a sound, and it is read as it plays.
  if (frames == backend::DecoderNotReady) return FMOD_OK;
  if (frames == 0) return FMOD_ERR_FORMAT;
  if (frames == backend::StreamBufferFrames) {
    return backend::RewindDecoder(decoder) ? FMOD_OK : FMOD_ERR_FORMAT;
  }
  pcm.resize(static_cast<std::size_t>(frames * channels));
  backend::CloseDecoder(decoder);
  decoder = nullptr;
  return FMOD_OK;
}

// The first free entry of the sound table, or 0.
int FreeSoundIndex() {
  int index = 1;
  while (index < kSoundSlots && Sounds[index].Live) ++index;
  return index < kSoundSlots ? index : 0;
}

FMOD_RESULT CheckCreate(FMOD_SYSTEM system, const char* path, std::uint32_t mode, void* exinfo,
                        FMOD_SOUND* sound) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  if (path == nullptr || sound == nullptr || exinfo != nullptr ||
      (mode != FMOD_DEFAULT && mode != FMOD_LOOP_OFF && mode != FMOD_LOOP_NORMAL)) {
    return FMOD_ERR_INVALID_PARAM;
  }
  return FreeSoundIndex() == 0 ? FMOD_ERR_MEMORY : FMOD_OK;
}

FMOD_RESULT CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode, void* exinfo,
                        FMOD_SOUND* sound, bool stream) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    const FMOD_RESULT checked = CheckCreate(system, path, mode, exinfo, sound);
    if (checked != FMOD_OK) return checked;
  }
  // The file is opened and decoded without the lock, so that the feeder never waits on it.
  backend::Decoder* decoder = nullptr;
  backend::DecoderInfo info;
  FMOD_RESULT made = backend::OpenDecoder(path, &decoder, &info);
  if (made != FMOD_OK) return made;
  std::vector<std::int16_t> pcm;
  std::int64_t frames = 0;
  if (stream) {
    made = ReadStreamStart(decoder, info.Channels, pcm, frames);
  } else {
    made = DecodeSample(decoder, info, pcm, frames);
    backend::CloseDecoder(decoder);
    decoder = nullptr;
  }

  std::lock_guard<std::mutex> hold(Lock);
  if (made == FMOD_OK) made = CheckCreate(system, path, mode, exinfo, sound);
  const int index = FreeSoundIndex();
  if (made == FMOD_OK && !stream) {
    made = backend::MakeSample(index, pcm.data(), frames, info.Channels, info.Rate);
  }
  if (made != FMOD_OK) {
    if (decoder != nullptr) backend::CloseDecoder(decoder);
    return made;
  }
  SoundRecord& s = Sounds[index];
  s.IsStream = stream;
  s.Looping = (mode & FMOD_LOOP_NORMAL) != 0;
  s.Rate = info.Rate;
  s.Channels = info.Channels;
  s.Stream = decoder;
  if (stream && decoder == nullptr) {
    s.Whole = new std::int16_t[pcm.size()];
    std::copy(pcm.begin(), pcm.end(), s.Whole);
    s.WholeFrames = static_cast<int>(frames);
  }
  s.Generation = NextGeneration(s.Generation);
  s.Live = true;
  *sound = static_cast<FMOD_SOUND>(MakeHandle(s.Generation, index));
  return FMOD_OK;
}

// The channel a new play goes to: a free one, else the oldest one-shot, else the oldest stream.
int PickChannel() {
  int oldestShot = -1;
  int oldestStream = -1;
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    if (!ChannelBusy(c)) return i;
    int& oldest = c.IsStream ? oldestStream : oldestShot;
    if (oldest < 0 || c.StartOrder < Channels[oldest].StartOrder) oldest = i;
  }
  return oldestShot >= 0 ? oldestShot : oldestStream;
}

// Refills every playing stream, starts again one that ran dry and frees one that has played out.
void FeedChannels() {
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    if (!c.Busy || !c.IsStream) continue;
    FillStream(c);
    if (c.Paused || !backend::VoiceStopped(i)) continue;
    // A stream whose file is still being decoded keeps its channel and starts once it can.
    if (backend::StreamQueued(i) > 0) {
      backend::PlayVoice(i);
    } else if (!c.StreamWaiting) {
      ClearChannel(c);
    }
  }
}

// Every channel kept through a lost device, on the voices of the one that replaced it: a stream
// from where it had been read to, a looping sample from its start, each as it was set; a
// one-shot sample's moment has passed.
void ResumeChannels() {
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    if (!c.Busy) continue;
    if (!c.IsStream && !c.Looping) {
      ClearChannel(c);
      continue;
    }
    if (c.IsStream) {
      backend::LoadStream(i);
    } else {
      backend::LoadSample(i, c.SoundIndex, true);
    }
    backend::SetVolume(i, c.Volume);
    backend::SetPan(i, c.Pan);
    backend::SetPitch(i, c.Pitch);
    if (c.IsStream) FillStream(c);
    if (!c.Paused) backend::PlayVoice(i);
  }
}

void CloseSystem() {
  backend::StopFeeding();
  std::lock_guard<std::mutex> hold(Lock);
  for (int i = 1; i < kSoundSlots; ++i) {
    if (Sounds[i].Live) FreeSound(i);
  }
  for (int i = 0; i < System.ChannelCount; ++i) {
    ClearChannel(Channels[i]);
    Channels[i] = ChannelRecord{.Generation = Channels[i].Generation};
  }
  backend::CloseDevice();
  System.ChannelCount = 0;
  System.Initialised = false;
}

}  // namespace

namespace core {

void FeedStreams() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    if (!System.Initialised) return;
    if (!backend::DeviceLost()) {
      FeedChannels();
      return;
    }
  }
  // System_Close stops the feeder before it frees anything, so the system outlives this call.
  if (!backend::OpenReplacement()) return;
  {
    std::lock_guard<std::mutex> hold(Lock);
    backend::UseReplacement();
    ResumeChannels();
  }
  backend::CloseLost();
}

WavData FindWavData(ReadAt read, void* file, std::int64_t fileSize) {
  unsigned char header[8];
  if (read(file, 0, header, 4) != 4 || std::memcmp(header, "RIFF", 4) != 0 ||
      read(file, 8, header, 4) != 4 || std::memcmp(header, "WAVE", 4) != 0) {
    return {};
  }
  std::int64_t at = 12;
  while (read(file, at, header, sizeof header) == static_cast<std::int64_t>(sizeof header)) {
    const std::uint32_t length =
        header[4] | header[5] << 8 | header[6] << 16 | static_cast<std::uint32_t>(header[7]) << 24;
    at += 8;
    if (std::memcmp(header, "data", 4) == 0) {
      return {true, at, length == 0xFFFFFFFFu ? fileSize - at : std::int64_t{length}};
    }
    at += static_cast<std::int64_t>(length) + (length & 1);
  }
  return {};
}

bool WavDataBroken(ReadAt read, void* file, std::int64_t fileSize) {
  const WavData data = FindWavData(read, file, fileSize);
  return data.Found && (data.Length == 0 || data.Offset + data.Length > fileSize);
}

bool PcmToShort(const unsigned char* bytes, int bits, bool isFloat, std::int64_t samples,
                std::int16_t* out) {
  const bool known =
      isFloat ? bits == 32 || bits == 64 : bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (!known) return false;
  const int width = bits / 8;
  for (std::int64_t i = 0; i < samples; ++i, bytes += width) {
    if (isFloat) {
      double value = 0.0;
      if (width == 4) {
        float single = 0.0f;
        std::memcpy(&single, bytes, sizeof single);
        value = single;
      } else {
        std::memcpy(&value, bytes, sizeof value);
      }
      if (std::isnan(value)) value = 0.0;
      out[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    } else if (width == 1) {
      out[i] = static_cast<std::int16_t>((bytes[0] - 128) * 256);
    } else {
      // The top two bytes of a wider sample are its 16-bit value.
      out[i] = static_cast<std::int16_t>(bytes[width - 2] | bytes[width - 1] << 8);
    }
  }
  return true;
}

}  // namespace core

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system) {
  std::lock_guard<std::mutex> hold(Lock);
  if (system == nullptr) return FMOD_ERR_INVALID_PARAM;
  if (System.Created) return FMOD_ERR_ALREADY_CREATED;
  System.Generation = NextGeneration(System.Generation);
  System.Created = true;
  *system = static_cast<FMOD_SYSTEM>(MakeHandle(System.Generation, 1));
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t speakerMode) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) return FMOD_ERR_INITIALIZED;
  return speakerMode == FMOD_SPEAKERMODE_STEREO ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t, void*) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) return FMOD_ERR_INITIALIZED;
  if (maxChannels < 1 || maxChannels > MaxSystemChannels) return FMOD_ERR_INVALID_PARAM;
  const FMOD_RESULT opened = backend::OpenDevice(maxChannels);
  if (opened != FMOD_OK) return opened;
  for (int i = 0; i < maxChannels; ++i) Channels[i].Busy = false;
  System.ChannelCount = maxChannels;
  System.Initialised = true;
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM system) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  for (int i = 0; i < System.ChannelCount; ++i) ChannelBusy(Channels[i]);
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                    void* exinfo, FMOD_SOUND* sound) {
  return CreateSound(system, path, mode, exinfo, sound, false);
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                     void* exinfo, FMOD_SOUND* sound) {
  return CreateSound(system, path, mode, exinfo, sound, true);
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND sound, std::uint32_t mode) {
  std::lock_guard<std::mutex> hold(Lock);
  const int index = SoundIndex(sound);
  if (index == 0) return FMOD_ERR_INVALID_HANDLE;
  if (mode == FMOD_LOOP_OFF) {
    Sounds[index].Looping = false;
  } else if (mode == FMOD_LOOP_NORMAL) {
    Sounds[index].Looping = true;
  } else {
    return FMOD_ERR_INVALID_PARAM;
  }
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, std::int32_t channelIndex, FMOD_SOUND sound,
                                  std::int32_t paused, FMOD_CHANNEL* channel) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  if (channel == nullptr) return FMOD_ERR_INVALID_PARAM;
  const int soundIndex = SoundIndex(sound);
  if (soundIndex == 0) return FMOD_ERR_INVALID_HANDLE;

  int index = -1;
  if (channelIndex == FMOD_CHANNEL_REUSE) {
    const ChannelRecord* reused = FindChannel(*channel);
    index = reused != nullptr ? Voice(*reused) : PickChannel();
  } else if (channelIndex == FMOD_CHANNEL_FREE) {
    index = PickChannel();
  } else if (channelIndex >= 0 && channelIndex < System.ChannelCount) {
    index = channelIndex;
  } else {
    return FMOD_ERR_INVALID_PARAM;
  }

  SoundRecord& s = Sounds[soundIndex];
  // Rewound first: a stream that cannot be has stopped nothing and taken no channel.
  if (s.IsStream && s.Stream != nullptr && !backend::RewindDecoder(s.Stream)) {
    return FMOD_ERR_FORMAT;
  }
  // A stream has one read position, so it plays on one channel at a time.
  if (s.IsStream) {
    for (int i = 0; i < System.ChannelCount; ++i) {
      if (Channels[i].Busy && Channels[i].SoundIndex == soundIndex) ClearChannel(Channels[i]);
    }
  }
  ChannelRecord& c = Channels[index];
  ClearChannel(c);
  c.Generation = NextGeneration(c.Generation);
  c.SoundIndex = soundIndex;
  c.IsStream = s.IsStream;
  c.Looping = s.Looping;
  c.StreamEnded = false;
  c.StreamWaiting = false;
  c.WholeAt = 0;
  c.Paused = paused != 0;
  c.StartOrder = ++StartCounter;
  c.Rate = static_cast<float>(s.Rate);
  c.Frequency = c.Rate;
  c.Pitch = 1.0f;
  c.Pan = 0.0f;
  c.Volume = 1.0f;
  if (s.IsStream) {
    backend::LoadStream(index);
    FillStream(c);
  } else {
    backend::LoadSample(index, soundIndex, s.Looping);
  }
  c.Busy = true;
  if (!c.Paused) backend::PlayVoice(index);
  *channel = static_cast<FMOD_CHANNEL>(MakeHandle(c.Generation, index + 1));
  return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan) {
  return OnChannel(channel, [pan](ChannelRecord& c) {
    if (std::isnan(pan)) return FMOD_ERR_INVALID_PARAM;
    c.Pan = std::clamp(pan, -1.0f, 1.0f);
    backend::SetPan(Voice(c), c.Pan);
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume) {
  return OnChannel(channel, [volume](ChannelRecord& c) {
    if (std::isnan(volume)) return FMOD_ERR_INVALID_PARAM;
    c.Volume = std::clamp(volume, 0.0f, 1.0f);
    backend::SetVolume(Voice(c), c.Volume);
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL channel, float* frequency) {
  return OnChannel(channel, [frequency](ChannelRecord& c) {
    if (frequency == nullptr) return FMOD_ERR_INVALID_PARAM;
    *frequency = c.Frequency;
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL channel, float frequency) {
  return OnChannel(channel, [frequency](ChannelRecord& c) {
    if (std::isnan(frequency)) return FMOD_ERR_INVALID_PARAM;
    // A mixer would hold a channel at pitch 0 silent for ever; stopping it frees it instead.
    if (frequency <= 0.0f) {
      ClearChannel(c);
      return FMOD_OK;
    }
    const float pitch = std::clamp(frequency / c.Rate, backend::MinPitch, backend::MaxPitch);
    backend::SetPitch(Voice(c), pitch);
    c.Pitch = pitch;
    c.Frequency = pitch == frequency / c.Rate ? frequency : pitch * c.Rate;
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused) {
  return OnChannel(channel, [paused](ChannelRecord& c) {
    c.Paused = paused != 0;
    if (c.Paused) {
      backend::PauseVoice(Voice(c));
    } else {
      backend::PlayVoice(Voice(c));
    }
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound) {
  std::lock_guard<std::mutex> hold(Lock);
  const int index = SoundIndex(sound);
  if (index == 0) return FMOD_ERR_INVALID_HANDLE;
  FreeSound(index);
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  }
  CloseSystem();
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system) {
  bool initialised = false;
  {
    std::lock_guard<std::mutex> hold(Lock);
    if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
    initialised = System.Initialised;
  }
  if (initialised) CloseSystem();
  std::lock_guard<std::mutex> hold(Lock);
  System.Created = false;
  return FMOD_OK;
}

}  // namespace snd
