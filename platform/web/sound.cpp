// The sound library in the browser, over emscripten's OpenAL: one system, a table of sounds and
// a table of channels (one OpenAL source each). The browser decodes every file whole, the theme
// too, so a stream is a sample that is played from memory; there is no feeder and no lock, since
// the page has one thread.
#include "platform/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace snd {
namespace {

constexpr int kSoundSlots = 256;                 // sound table entries; 0 is never handed out
constexpr std::uint32_t kIndexBits = 8;          // low bits of a handle: the table index
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFu;  // the generation wraps, skipping 0
constexpr int kMaxFileChannels = 2;              // mono and stereo files only
constexpr float kMinPitch = 1.0f / 256.0f;       // pitch factor limits kept for the mixer
constexpr float kMaxPitch = 10.0f;
constexpr ALenum kMonoFloat = 0x10010;           // AL_FORMAT_MONO_FLOAT32
constexpr ALenum kStereoFloat = 0x10011;         // AL_FORMAT_STEREO_FLOAT32

struct SoundRecord {
  std::uint32_t Generation = 0;
  bool Live = false;
  bool IsStream = false;
  bool Looping = false;
  int Rate = 0;       // Hz
  ALuint Buffer = 0;  // the decoded file
};

struct ChannelRecord {
  ALuint Source = 0;
  std::uint32_t Generation = 0;
  bool Busy = false;
  bool Paused = false;
  int SoundIndex = 0;
  bool IsStream = false;
  std::uint64_t StartOrder = 0;
  float Rate = 0.0f;       // Hz, the sound's own
  float Frequency = 0.0f;  // Hz, as played
};

struct SystemRecord {
  std::uint32_t Generation = 0;
  bool Created = false;
  bool Initialised = false;
  ALCdevice* Device = nullptr;
  ALCcontext* Context = nullptr;
  int ChannelCount = 0;
};

SystemRecord System;
std::array<SoundRecord, kSoundSlots> Sounds;
std::array<ChannelRecord, MaxSystemChannels> Channels;
std::uint64_t StartCounter = 0;

// The browser decodes the file in the page's memory file system: interleaved float samples,
// in memory the caller frees. The page's own audio context resamples to its output later.
// Returns the frame count, 0 when the file is missing or is no sound the browser decodes.
EM_ASYNC_JS(int, DecodeFile, (const char* path, float** samples, int* channels, int* rate), {
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (missing) {
    return -1;
  }
  const Context = self.OfflineAudioContext || self.webkitOfflineAudioContext;
  if (!Context || bytes.length == 0) return 0;
  let audio;
  try {
    audio = await new Context(1, 1, 44100).decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
  } catch (broken) {
    return 0;
  }
  const count = audio.numberOfChannels;
  if (count < 1 || count > 2 || audio.length == 0) return 0;
  const pointer = _malloc(audio.length * count * 4);
  if (!pointer) return 0;
  const out = HEAPF32.subarray(pointer >> 2, (pointer >> 2) + audio.length * count);
  for (let c = 0; c < count; ++c) {
    const data = audio.getChannelData(c);
    for (let i = 0; i < audio.length; ++i) out[i * count + c] = data[i];
  }
  HEAP32[samples >> 2] = pointer;
  HEAP32[channels >> 2] = count;
  HEAP32[rate >> 2] = audio.sampleRate;
  return audio.length;
});

constexpr int kMissingFile = -1;

std::uint32_t NextGeneration(std::uint32_t generation) {
  generation = (generation + 1) & kGenerationMask;
  return generation == 0 ? 1 : generation;
}

std::uint32_t MakeHandle(std::uint32_t generation, int index) {
  return generation << kIndexBits | static_cast<std::uint32_t>(index);
}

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
  alSourceStop(c.Source);
  alSourcei(c.Source, AL_BUFFER, 0);
  c.Busy = false;
}

// A sound that has played out frees its channel here.
bool ChannelBusy(ChannelRecord& c) {
  if (!c.Busy || c.Paused) return c.Busy;
  ALint state = AL_STOPPED;
  alGetSourcei(c.Source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) ClearChannel(c);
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

template <typename Call>
FMOD_RESULT OnChannel(FMOD_CHANNEL channel, Call call) {
  ChannelRecord* c = FindChannel(channel);
  return c == nullptr ? FMOD_ERR_INVALID_HANDLE : call(*c);
}

void SetSourcePan(ALuint source, float pan) {
  // Right is +x, ahead is -z; the source stays one unit from the listener.
  alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

void FreeSound(int index) {
  SoundRecord& s = Sounds[index];
  for (int i = 0; i < System.ChannelCount; ++i) {
    if (Channels[i].Busy && Channels[i].SoundIndex == index) ClearChannel(Channels[i]);
  }
  if (s.Buffer != 0) alDeleteBuffers(1, &s.Buffer);
  s.Buffer = 0;
  s.Live = false;
}

FMOD_RESULT CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode, void* exinfo,
                        FMOD_SOUND* sound, bool stream) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  if (path == nullptr || sound == nullptr || exinfo != nullptr ||
      (mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)) != 0) {
    return FMOD_ERR_INVALID_PARAM;
  }
  int index = 1;
  while (index < kSoundSlots && Sounds[index].Live) ++index;
  if (index == kSoundSlots) return FMOD_ERR_MEMORY;

  float* samples = nullptr;
  int channels = 0;
  int rate = 0;
  const int frames = DecodeFile(path, &samples, &channels, &rate);
  if (frames == kMissingFile) return FMOD_ERR_FILE_NOTFOUND;
  if (frames <= 0 || channels < 1 || channels > kMaxFileChannels || rate <= 0) return FMOD_ERR_FORMAT;

  SoundRecord& s = Sounds[index];
  alGetError();
  alGenBuffers(1, &s.Buffer);
  alBufferData(s.Buffer, channels == 1 ? kMonoFloat : kStereoFloat, samples,
               static_cast<ALsizei>(static_cast<std::size_t>(frames) * channels * sizeof(float)), rate);
  std::free(samples);
  if (alGetError() != AL_NO_ERROR) {
    if (alIsBuffer(s.Buffer)) alDeleteBuffers(1, &s.Buffer);
    s.Buffer = 0;
    return FMOD_ERR_MEMORY;
  }
  s.IsStream = stream;
  s.Looping = (mode & FMOD_LOOP_NORMAL) != 0;
  s.Rate = rate;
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

void CloseSystem() {
  for (int i = 1; i < kSoundSlots; ++i) {
    if (Sounds[i].Live) FreeSound(i);
  }
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    ClearChannel(c);
    alDeleteSources(1, &c.Source);
    c = ChannelRecord{.Generation = c.Generation};
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(System.Context);
  alcCloseDevice(System.Device);
  System.Context = nullptr;
  System.Device = nullptr;
  System.ChannelCount = 0;
  System.Initialised = false;
}

}  // namespace

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system) {
  if (system == nullptr) return FMOD_ERR_INVALID_PARAM;
  if (System.Created) return FMOD_ERR_ALREADY_CREATED;
  System.Generation = NextGeneration(System.Generation);
  System.Created = true;
  *system = static_cast<FMOD_SYSTEM>(MakeHandle(System.Generation, 1));
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t speakerMode) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) return FMOD_ERR_INITIALIZED;
  return speakerMode == FMOD_SPEAKERMODE_STEREO ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t, void*) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) return FMOD_ERR_INITIALIZED;
  if (maxChannels < 1 || maxChannels > MaxSystemChannels) return FMOD_ERR_INVALID_PARAM;

  // The page's audio context starts suspended until the player's first click or key; sounds
  // played before then start with it.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return FMOD_ERR_OUTPUT_INIT;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  alGetError();
  int made = 0;
  for (; made < maxChannels; ++made) {
    ChannelRecord& c = Channels[made];
    alGenSources(1, &c.Source);
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(c.Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(c.Source, AL_ROLLOFF_FACTOR, 0.0f);
    c.Busy = false;
  }
  if (made < maxChannels) {
    for (int i = 0; i < made; ++i) alDeleteSources(1, &Channels[i].Source);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  System.Device = device;
  System.Context = context;
  System.ChannelCount = maxChannels;
  System.Initialised = true;
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM system) {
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
  const int index = SoundIndex(sound);
  if (index == 0) return FMOD_ERR_INVALID_HANDLE;
  if (mode != FMOD_LOOP_OFF && mode != FMOD_LOOP_NORMAL) return FMOD_ERR_INVALID_PARAM;
  Sounds[index].Looping = mode == FMOD_LOOP_NORMAL;
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, std::int32_t channelIndex, FMOD_SOUND sound,
                                  std::int32_t paused, FMOD_CHANNEL* channel) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  if (channel == nullptr) return FMOD_ERR_INVALID_PARAM;
  const int soundIndex = SoundIndex(sound);
  if (soundIndex == 0) return FMOD_ERR_INVALID_HANDLE;

  int index = -1;
  if (channelIndex == FMOD_CHANNEL_REUSE) {
    const ChannelRecord* reused = FindChannel(*channel);
    index = reused != nullptr ? static_cast<int>(reused - Channels.data()) : PickChannel();
  } else if (channelIndex == FMOD_CHANNEL_FREE) {
    index = PickChannel();
  } else if (channelIndex >= 0 && channelIndex < System.ChannelCount) {
    index = channelIndex;
  } else {
    return FMOD_ERR_INVALID_PARAM;
  }

  const SoundRecord& s = Sounds[soundIndex];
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
  c.Paused = paused != 0;
  c.StartOrder = ++StartCounter;
  c.Rate = static_cast<float>(s.Rate);
  c.Frequency = c.Rate;
  alSourcef(c.Source, AL_GAIN, 1.0f);
  alSourcef(c.Source, AL_PITCH, 1.0f);
  SetSourcePan(c.Source, 0.0f);
  alSourcei(c.Source, AL_BUFFER, static_cast<ALint>(s.Buffer));
  alSourcei(c.Source, AL_LOOPING, s.Looping ? AL_TRUE : AL_FALSE);
  c.Busy = true;
  if (!c.Paused) alSourcePlay(c.Source);
  *channel = static_cast<FMOD_CHANNEL>(MakeHandle(c.Generation, index + 1));
  return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan) {
  return OnChannel(channel, [pan](ChannelRecord& c) {
    if (std::isnan(pan)) return FMOD_ERR_INVALID_PARAM;
    SetSourcePan(c.Source, std::clamp(pan, -1.0f, 1.0f));
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume) {
  return OnChannel(channel, [volume](ChannelRecord& c) {
    if (std::isnan(volume)) return FMOD_ERR_INVALID_PARAM;
    alSourcef(c.Source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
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
    // A channel at pitch 0 would stay silent for ever; stopping it frees it instead.
    if (frequency <= 0.0f) {
      ClearChannel(c);
      return FMOD_OK;
    }
    const float pitch = std::clamp(frequency / c.Rate, kMinPitch, kMaxPitch);
    alSourcef(c.Source, AL_PITCH, pitch);
    c.Frequency = pitch == frequency / c.Rate ? frequency : pitch * c.Rate;
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused) {
  return OnChannel(channel, [paused](ChannelRecord& c) {
    c.Paused = paused != 0;
    ALint state = AL_STOPPED;
    alGetSourcei(c.Source, AL_SOURCE_STATE, &state);
    if (c.Paused && state == AL_PLAYING) alSourcePause(c.Source);
    if (!c.Paused && state != AL_PLAYING) alSourcePlay(c.Source);
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound) {
  const int index = SoundIndex(sound);
  if (index == 0) return FMOD_ERR_INVALID_HANDLE;
  FreeSound(index);
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  CloseSystem();
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system) {
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) CloseSystem();
  System.Created = false;
  return FMOD_OK;
}

}  // namespace snd
