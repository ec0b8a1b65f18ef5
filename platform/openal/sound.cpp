// The sound library over OpenAL Soft and libsndfile: one system, a table of sounds and a table
// of channels (one OpenAL source each), all under one lock that the stream feeder thread shares.
#include "platform/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace snd {
namespace {

constexpr int kSoundSlots = 256;                 // sound table entries; 0 is never handed out
constexpr std::uint32_t kIndexBits = 8;          // low bits of a handle: the table index
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFu;  // the generation wraps, skipping 0
constexpr int kStreamBuffers = 4;                // OpenAL buffers queued per playing stream
constexpr int kStreamBufferFrames = 4096;        // frames per stream buffer, ~93 ms at 44.1 kHz
constexpr int kReadChunkFrames = 8192;           // frames per libsndfile read while decoding
constexpr int kMaxFileChannels = 2;              // mono and stereo files only
// How often the feeder looks at streams; a test build starves it on purpose to make them run dry.
#ifndef VEXMOOR_FEEDER_PERIOD_MS
#define VEXMOOR_FEEDER_PERIOD_MS 10
#endif
constexpr std::chrono::milliseconds kFeederPeriod{VEXMOOR_FEEDER_PERIOD_MS};
constexpr float kMinPitch = 1.0f / 256.0f;       // pitch factor limits kept for OpenAL's mixer
constexpr float kMaxPitch = 10.0f;

struct SoundRecord {
  std::uint32_t Generation = 0;
  bool Live = false;
  bool IsStream = false;
  bool Looping = false;
  int Rate = 0;              // Hz
  int Channels = 0;          // 1 or 2
  ALuint Buffer = 0;         // a sample's decoded data
  SNDFILE* File = nullptr;   // a stream's open file, shared by every play of it
  std::string Path;          // a stream reopens it when the decoder cannot seek back
};

struct ChannelRecord {
  ALuint Source = 0;
  std::array<ALuint, kStreamBuffers> StreamBuffers{};
  std::uint32_t Generation = 0;
  bool Busy = false;
  bool Paused = false;
  int SoundIndex = 0;
  bool IsStream = false;
  bool Looping = false;
  bool StreamEnded = false;  // a stream that plays once has read its last frame
  std::uint64_t StartOrder = 0;
  float Rate = 0.0f;         // Hz, the sound's own
  float Frequency = 0.0f;    // Hz, as played
};

struct SystemRecord {
  std::uint32_t Generation = 0;
  bool Created = false;
  bool Initialised = false;
  ALCdevice* Device = nullptr;
  ALCcontext* Context = nullptr;
  int ChannelCount = 0;
  std::thread Feeder;
  bool StopFeeder = false;
};

std::mutex Lock;
std::condition_variable FeederWake;
SystemRecord System;
std::array<SoundRecord, kSoundSlots> Sounds;
std::array<ChannelRecord, MaxSystemChannels> Channels;
std::uint64_t StartCounter = 0;
std::vector<short> Scratch;  // decoding buffer, used under the lock

void StopFeederThread() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    System.StopFeeder = true;
  }
  FeederWake.notify_all();
  if (System.Feeder.joinable()) System.Feeder.join();
}
// A program that ends without closing the system must not leave the feeder running while the
// tables it reads are torn down; defined after them, so it is destroyed before them.
struct FeederStopAtExit {
  ~FeederStopAtExit() { StopFeederThread(); }
} StopAtExit;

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
  alSourcei(c.Source, AL_BUFFER, 0);  // also empties a stream's queue
  c.Busy = false;
}

// A one-shot sample that has played out frees its channel here; streams are freed by the feeder.
bool ChannelBusy(ChannelRecord& c) {
  if (!c.Busy || c.IsStream || c.Paused) return c.Busy;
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

// Runs one channel call under the lock, once the handle has been found to be live.
template <typename Call>
FMOD_RESULT OnChannel(FMOD_CHANNEL channel, Call call) {
  std::lock_guard<std::mutex> hold(Lock);
  ChannelRecord* c = FindChannel(channel);
  return c == nullptr ? FMOD_ERR_INVALID_HANDLE : call(*c);
}

void SetSourcePan(ALuint source, float pan) {
  // Right is +x, ahead is -z; the source stays one unit from the listener.
  alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

// A WAV whose data chunk claims more bytes than the file holds has been cut short; libsndfile
// would quietly play the part that is there.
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

FMOD_RESULT OpenSoundFile(const char* path, SNDFILE** file, SF_INFO* info) {
  std::FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) return FMOD_ERR_FILE_NOTFOUND;
  std::fclose(probe);
  *info = SF_INFO{};
  *file = sf_open(path, SFM_READ, info);
  if (*file == nullptr) return FMOD_ERR_FORMAT;
  const int major = info->format & SF_FORMAT_TYPEMASK;
  if (info->channels < 1 || info->channels > kMaxFileChannels || info->samplerate <= 0 ||
      ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && WavTruncated(path))) {
    sf_close(*file);
    *file = nullptr;
    return FMOD_ERR_FORMAT;
  }
  return FMOD_OK;
}

ALenum BufferFormat(int channels) {
  return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Back to the first frame; a decoder that cannot seek gets the file opened afresh.
bool RewindStream(SoundRecord& s) {
  if (s.File != nullptr && sf_seek(s.File, 0, SEEK_SET) == 0) return true;
  if (s.File != nullptr) sf_close(s.File);
  SF_INFO info{};
  s.File = sf_open(s.Path.c_str(), SFM_READ, &info);
  if (s.File != nullptr && info.channels == s.Channels && info.samplerate == s.Rate) return true;
  if (s.File != nullptr) sf_close(s.File);
  s.File = nullptr;
  return false;
}

// Reads up to one buffer of the channel's stream into Scratch, going on from the start across
// the end of a looping one; returns the frames read.
sf_count_t ReadStream(ChannelRecord& c) {
  SoundRecord& s = Sounds[c.SoundIndex];
  Scratch.resize(static_cast<std::size_t>(kStreamBufferFrames * s.Channels));
  sf_count_t filled = 0;
  bool rewoundEmpty = false;
  while (filled < kStreamBufferFrames) {
    if (s.File == nullptr) {
      c.StreamEnded = true;
      break;
    }
    const sf_count_t got = sf_readf_short(s.File, Scratch.data() + filled * s.Channels,
                                          kStreamBufferFrames - filled);
    filled += got;
    if (filled == kStreamBufferFrames) break;
    // A short read is the end of the file, whatever its header promised.
    if (!c.Looping || rewoundEmpty || !RewindStream(s)) {
      c.StreamEnded = true;
      break;
    }
    rewoundEmpty = got == 0;
  }
  return filled;
}

bool QueueStreamBuffer(ChannelRecord& c, ALuint buffer) {
  if (c.StreamEnded) return false;
  const sf_count_t frames = ReadStream(c);
  if (frames == 0) return false;
  const int channels = Sounds[c.SoundIndex].Channels;
  alBufferData(buffer, BufferFormat(channels), Scratch.data(),
               static_cast<ALsizei>(frames * channels * static_cast<sf_count_t>(sizeof(short))),
               Sounds[c.SoundIndex].Rate);
  alSourceQueueBuffers(c.Source, 1, &buffer);
  return true;
}

// One pass of the feeder: refills what the streams have played, restarts a stream whose queue
// ran dry, and frees the channel of a stream that has played out.
void FeedStreams() {
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    if (!c.Busy || !c.IsStream) continue;
    ALint processed = 0;
    alGetSourcei(c.Source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(c.Source, 1, &buffer);
      QueueStreamBuffer(c, buffer);
    }
    if (c.Paused) continue;
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(c.Source, AL_SOURCE_STATE, &state);
    alGetSourcei(c.Source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_STOPPED) continue;
    if (queued > 0) {
      alSourcePlay(c.Source);
    } else {
      ClearChannel(c);
    }
  }
}

void FeederLoop() {
  pthread_setname_np(pthread_self(), "sound-feeder");  // so that profilers can tell it apart
  std::unique_lock<std::mutex> hold(Lock);
  while (!System.StopFeeder) {
    FeederWake.wait_for(hold, kFeederPeriod, [] { return System.StopFeeder; });
    if (!System.StopFeeder) FeedStreams();
  }
}

void FreeSound(int index) {
  SoundRecord& s = Sounds[index];
  for (int i = 0; i < System.ChannelCount; ++i) {
    if (Channels[i].Busy && Channels[i].SoundIndex == index) ClearChannel(Channels[i]);
  }
  if (s.Buffer != 0) alDeleteBuffers(1, &s.Buffer);
  if (s.File != nullptr) sf_close(s.File);
  s.Buffer = 0;
  s.File = nullptr;
  s.Path.clear();
  s.Live = false;
}

FMOD_RESULT CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode, void* exinfo,
                        FMOD_SOUND* sound, bool stream) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  if (path == nullptr || sound == nullptr || exinfo != nullptr ||
      (mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)) != 0) {
    return FMOD_ERR_INVALID_PARAM;
  }
  int index = 1;
  while (index < kSoundSlots && Sounds[index].Live) ++index;
  if (index == kSoundSlots) return FMOD_ERR_MEMORY;

  SNDFILE* file = nullptr;
  SF_INFO info{};
  const FMOD_RESULT opened = OpenSoundFile(path, &file, &info);
  if (opened != FMOD_OK) return opened;

  SoundRecord& s = Sounds[index];
  s.IsStream = stream;
  s.Looping = (mode & FMOD_LOOP_NORMAL) != 0;
  s.Rate = info.samplerate;
  s.Channels = info.channels;
  // Read until a short read: an MP3's frame count is only an estimate.
  std::vector<short> pcm;
  sf_count_t frames = 0;
  for (;;) {
    pcm.resize(static_cast<std::size_t>((frames + kReadChunkFrames) * s.Channels));
    const sf_count_t got = sf_readf_short(file, pcm.data() + frames * s.Channels, kReadChunkFrames);
    frames += got;
    if (got < kReadChunkFrames || stream) break;
  }
  if (frames == 0) {
    sf_close(file);
    return FMOD_ERR_FORMAT;
  }
  if (stream) {
    s.File = file;
    s.Path = path;
    if (!RewindStream(s)) return FMOD_ERR_FORMAT;
  } else {
    sf_close(file);
    alGetError();
    alGenBuffers(1, &s.Buffer);
    alBufferData(s.Buffer, BufferFormat(s.Channels), pcm.data(),
                 static_cast<ALsizei>(frames * s.Channels * static_cast<sf_count_t>(sizeof(short))),
                 s.Rate);
    if (alGetError() != AL_NO_ERROR) {
      if (alIsBuffer(s.Buffer)) alDeleteBuffers(1, &s.Buffer);
      s.Buffer = 0;
      return FMOD_ERR_MEMORY;
    }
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

void CloseSystem() {
  StopFeederThread();
  std::lock_guard<std::mutex> hold(Lock);
  for (int i = 1; i < kSoundSlots; ++i) {
    if (Sounds[i].Live) FreeSound(i);
  }
  for (int i = 0; i < System.ChannelCount; ++i) {
    ChannelRecord& c = Channels[i];
    ClearChannel(c);
    alDeleteSources(1, &c.Source);
    alDeleteBuffers(kStreamBuffers, c.StreamBuffers.data());
    c = ChannelRecord{.Generation = c.Generation};
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(System.Context);
  alcCloseDevice(System.Device);
  System.Context = nullptr;
  System.Device = nullptr;
  System.ChannelCount = 0;
  System.Initialised = false;
  Scratch = std::vector<short>{};
}

}  // namespace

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

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t,
                             void*) {
  std::lock_guard<std::mutex> hold(Lock);
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (System.Initialised) return FMOD_ERR_INITIALIZED;
  if (maxChannels < 1 || maxChannels > MaxSystemChannels) return FMOD_ERR_INVALID_PARAM;

  // Any failure here means silence: OpenAL Soft gives up after the first backend that starts,
  // and its error codes do not always say why.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return FMOD_ERR_OUTPUT_INIT;
  // Plain stereo panning: head-related filtering would colour every effect.
  const ALCint noHrtf[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
  const bool hasHrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
  ALCcontext* context = alcCreateContext(device, hasHrtf ? noHrtf : nullptr);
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
    alGenBuffers(kStreamBuffers, c.StreamBuffers.data());
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(c.Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(c.Source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(c.Source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo files play as they are
    c.Busy = false;
  }
  if (made < maxChannels) {
    for (int i = 0; i <= made; ++i) {
      if (alIsSource(Channels[i].Source)) alDeleteSources(1, &Channels[i].Source);
      alDeleteBuffers(kStreamBuffers, Channels[i].StreamBuffers.data());
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  System.Device = device;
  System.Context = context;
  System.ChannelCount = maxChannels;
  System.Initialised = true;
  System.StopFeeder = false;
  System.Feeder = std::thread(FeederLoop);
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
  c.Looping = s.Looping;
  c.StreamEnded = false;
  c.Paused = paused != 0;
  c.StartOrder = ++StartCounter;
  c.Rate = static_cast<float>(s.Rate);
  c.Frequency = c.Rate;
  alSourcef(c.Source, AL_GAIN, 1.0f);
  alSourcef(c.Source, AL_PITCH, 1.0f);
  SetSourcePan(c.Source, 0.0f);
  if (s.IsStream) {
    alSourcei(c.Source, AL_LOOPING, AL_FALSE);
    if (!RewindStream(Sounds[soundIndex])) return FMOD_ERR_FORMAT;
    for (ALuint buffer : c.StreamBuffers) QueueStreamBuffer(c, buffer);
  } else {
    alSourcei(c.Source, AL_BUFFER, static_cast<ALint>(s.Buffer));
    alSourcei(c.Source, AL_LOOPING, s.Looping ? AL_TRUE : AL_FALSE);
  }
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
    // OpenAL would hold a channel at pitch 0 silent for ever; stopping it frees it instead.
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
