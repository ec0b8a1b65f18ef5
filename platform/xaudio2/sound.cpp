// The sound library over XAudio2, with Windows' own codecs for the files: one system, a table of
// sounds and a table of channels (one source voice each) under one lock. Streams are decoded by
// a feeder thread of their own, which reads and decodes with the lock let go.
#include "platform/sound.h"

#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xaudio2/decode.h"

namespace snd {
namespace {

constexpr int kSoundSlots = 256;                 // sound table entries; 0 is never handed out
constexpr std::uint32_t kIndexBits = 8;          // low bits of a handle: the table index
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFu;  // the generation wraps, skipping 0
constexpr int kStreamBuffers = 4;                // buffers queued per playing stream
constexpr int kStreamBufferFrames = 4096;        // frames per stream buffer, ~93 ms at 44.1 kHz
constexpr int kReadChunkFrames = 8192;           // frames per read while decoding a sample
// The longest sample loaded whole: ten minutes at 48 kHz, 110 MB of stereo.
constexpr std::int64_t kMaxSampleFrames = 48000ll * 600;
constexpr std::chrono::milliseconds kFeederPeriod{10};
constexpr float kMinPitch = 1.0f / 256.0f;       // pitch factor limits, as on every platform
constexpr float kMaxPitch = 10.0f;
constexpr UINT32 kMixRate = 44100;               // Hz, the mastering voice's; XAudio2 converts
constexpr UINT32 kMixChannels = 2;
constexpr float kQuarterTurn = 1.5707963f;       // radians

using win::Decoder;

// One play of a stream: its own open file, the buffers it has queued, and its voice. Once the
// channel lets it go it is Retired, and only the feeder touches it, to destroy it.
struct StreamFeed {
  std::string Path;
  bool Looping = false;
  int Channels = 0;
  IXAudio2SourceVoice* Voice = nullptr;
  Decoder File;
  bool Opened = false;
  std::array<std::vector<short>, kStreamBuffers> Buffers;
  int Next = 0;                       // the buffer to fill next, in the order they play
  std::atomic<bool> Ended{false};     // the last buffer has been queued
  std::atomic<bool> Retired{false};
};

struct SoundRecord {
  std::uint32_t Generation = 0;
  bool Live = false;
  bool IsStream = false;
  bool Looping = false;
  int Rate = 0;              // Hz
  int Channels = 0;          // 1 or 2
  std::vector<short> Pcm;    // a sample's decoded frames
  std::string Path;          // a stream's file, opened afresh by every play
};

struct ChannelRecord {
  IXAudio2SourceVoice* Voice = nullptr;
  std::shared_ptr<StreamFeed> Feed;
  std::uint32_t Generation = 0;
  bool Busy = false;
  bool Paused = false;
  int SoundIndex = 0;
  int Channels = 0;          // of the sound it plays
  bool IsStream = false;
  std::uint64_t StartOrder = 0;
  float Rate = 0.0f;         // Hz, the sound's own
  float Frequency = 0.0f;    // Hz, as played
};

struct SystemRecord {
  std::uint32_t Generation = 0;
  bool Created = false;
  bool Initialised = false;
  bool ComStarted = false;
  IXAudio2* Engine = nullptr;
  IXAudio2MasteringVoice* Master = nullptr;
  int ChannelCount = 0;
  std::thread Feeder;
  bool StopFeeder = false;
};

std::mutex Lock;
std::condition_variable FeederWake;
SystemRecord System;
std::array<SoundRecord, kSoundSlots> Sounds;
std::array<ChannelRecord, MaxSystemChannels> Channels;
std::vector<std::shared_ptr<StreamFeed>> Feeds;  // every feed not yet destroyed, under Lock
std::uint64_t StartCounter = 0;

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

// Silences the channel at once. A sample's voice is destroyed here; a stream's goes to the
// feeder, which may be filling its buffers right now.
void ClearChannel(ChannelRecord& c) {
  if (c.Feed != nullptr) {
    c.Feed->Voice->Stop(0, XAUDIO2_COMMIT_NOW);
    c.Feed->Retired = true;
    c.Feed.reset();
    FeederWake.notify_all();
  } else if (c.Voice != nullptr) {
    c.Voice->DestroyVoice();
  }
  c.Voice = nullptr;
  c.Busy = false;
}

UINT32 BuffersQueued(IXAudio2SourceVoice* voice) {
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued;
}

// A sound that has played out frees its channel here.
bool ChannelBusy(ChannelRecord& c) {
  if (!c.Busy || c.Paused) return c.Busy;
  const bool done = c.IsStream ? c.Feed->Ended && BuffersQueued(c.Voice) == 0
                               : BuffersQueued(c.Voice) == 0;
  if (done) ClearChannel(c);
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

// Equal power: the centre gives each side 0.71, as OpenAL's stereo panning does.
void SetVoicePan(ChannelRecord& c, float pan) {
  if (c.Channels != 1) return;  // a stereo sound keeps its own sides
  const float angle = (pan + 1.0f) * kQuarterTurn / 2.0f;
  const float levels[2] = {std::cos(angle), std::sin(angle)};
  c.Voice->SetOutputMatrix(System.Master, 1, kMixChannels, levels, XAUDIO2_COMMIT_NOW);
}

// Fills the feed's free buffers from its file, going on from the start across the end of a
// looping one. Runs on the feeder thread without the lock: the feed is its own.
void FillStream(StreamFeed& f) {
  if (!f.Opened) {
    f.Opened = true;
    if (win::OpenDecoder(f.Path.c_str(), f.File) != FMOD_OK || f.File.Channels != f.Channels) {
      win::CloseDecoder(f.File);
      f.Ended = true;
      return;
    }
  }
  UINT32 queued = BuffersQueued(f.Voice);
  while (queued < kStreamBuffers && !f.Ended) {
    std::vector<short>& buffer = f.Buffers[f.Next];
    buffer.resize(static_cast<std::size_t>(kStreamBufferFrames * f.Channels));
    int filled = 0;
    bool rewoundEmpty = false;
    while (filled < kStreamBufferFrames) {
      const int got = win::ReadFrames(f.File, buffer.data() + filled * f.Channels,
                                      kStreamBufferFrames - filled);
      filled += got;
      if (filled == kStreamBufferFrames) break;
      // A short read is the end of the file, whatever its header promised.
      if (!f.Looping || rewoundEmpty || !win::RewindDecoder(f.File)) {
        f.Ended = true;
        break;
      }
      rewoundEmpty = got == 0;
    }
    XAUDIO2_BUFFER submit{};
    submit.AudioBytes = static_cast<UINT32>(filled * f.Channels * sizeof(short));
    submit.pAudioData = reinterpret_cast<const BYTE*>(buffer.data());
    submit.Flags = f.Ended ? XAUDIO2_END_OF_STREAM : 0;
    if (filled == 0 || FAILED(f.Voice->SubmitSourceBuffer(&submit, nullptr))) break;
    f.Next = (f.Next + 1) % kStreamBuffers;
    ++queued;
  }
}

void DestroyFeed(StreamFeed& f) {
  f.Voice->DestroyVoice();
  f.Voice = nullptr;
  win::CloseDecoder(f.File);
}

void FeederLoop() {
  std::vector<std::shared_ptr<StreamFeed>> live;
  std::vector<std::shared_ptr<StreamFeed>> retired;
  std::unique_lock<std::mutex> hold(Lock);
  while (!System.StopFeeder) {
    FeederWake.wait_for(hold, kFeederPeriod, [] { return System.StopFeeder; });
    if (System.StopFeeder) break;
    // Retired is set only under the lock, so each feed lands in one list, once.
    for (auto& f : Feeds) (f->Retired ? retired : live).push_back(f);
    std::erase_if(Feeds, [](const auto& f) { return f->Retired.load(); });
    hold.unlock();
    for (auto& f : retired) DestroyFeed(*f);
    for (auto& f : live) FillStream(*f);
    live.clear();
    retired.clear();
    hold.lock();
  }
}

void FreeSound(int index) {
  SoundRecord& s = Sounds[index];
  for (int i = 0; i < System.ChannelCount; ++i) {
    if (Channels[i].Busy && Channels[i].SoundIndex == index) ClearChannel(Channels[i]);
  }
  s.Pcm = std::vector<short>{};
  s.Path.clear();
  s.Live = false;
}

// Opens and, for a sample, decodes the file whole; runs without the lock.
FMOD_RESULT ReadSoundFile(const char* path, bool stream, SoundRecord& s) {
  Decoder file;
  const FMOD_RESULT opened = win::OpenDecoder(path, file);
  if (opened != FMOD_OK) return opened;
  s.Rate = file.Rate;
  s.Channels = file.Channels;
  std::int64_t frames = 0;
  for (;;) {
    if (frames > kMaxSampleFrames) {
      win::CloseDecoder(file);
      return FMOD_ERR_MEMORY;
    }
    s.Pcm.resize(static_cast<std::size_t>((frames + kReadChunkFrames) * s.Channels));
    const int got = win::ReadFrames(file, s.Pcm.data() + frames * s.Channels, kReadChunkFrames);
    frames += got;
    if (got < kReadChunkFrames || stream) break;
  }
  win::CloseDecoder(file);
  if (frames == 0) return FMOD_ERR_FORMAT;
  s.Pcm.resize(stream ? 0 : static_cast<std::size_t>(frames * s.Channels));
  s.Pcm.shrink_to_fit();
  if (stream) s.Path = path;
  return FMOD_OK;
}

FMOD_RESULT CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode, void* exinfo,
                        FMOD_SOUND* sound, bool stream) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
    if (path == nullptr || sound == nullptr || exinfo != nullptr ||
        (mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)) != 0) {
      return FMOD_ERR_INVALID_PARAM;
    }
  }
  SoundRecord loaded;
  const FMOD_RESULT read = ReadSoundFile(path, stream, loaded);
  if (read != FMOD_OK) return read;

  std::lock_guard<std::mutex> hold(Lock);
  // The system may have been closed while the file was read.
  if (!SystemValid(system)) return FMOD_ERR_INVALID_HANDLE;
  if (!System.Initialised) return FMOD_ERR_UNINITIALIZED;
  int index = 1;
  while (index < kSoundSlots && Sounds[index].Live) ++index;
  if (index == kSoundSlots) return FMOD_ERR_MEMORY;
  SoundRecord& s = Sounds[index];
  loaded.Generation = NextGeneration(s.Generation);
  loaded.Live = true;
  loaded.IsStream = stream;
  loaded.Looping = (mode & FMOD_LOOP_NORMAL) != 0;
  s = std::move(loaded);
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

// Wine, and a Windows with no sound card, can have no output at all, and XAudio2 may then fail
// badly inside CreateMasteringVoice: ask first whether there is a device to play on.
bool HasOutputDevice() {
  IMMDeviceEnumerator* devices = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(&devices)))) {
    return false;
  }
  IMMDevice* device = nullptr;
  const bool found = SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device));
  if (device != nullptr) device->Release();
  devices->Release();
  return found;
}

void CloseEngine() {
  if (System.Master != nullptr) System.Master->DestroyVoice();
  if (System.Engine != nullptr) System.Engine->Release();
  System.Master = nullptr;
  System.Engine = nullptr;
  if (System.ComStarted) CoUninitialize();
  System.ComStarted = false;
}

void CloseSystem() {
  StopFeederThread();
  std::lock_guard<std::mutex> hold(Lock);
  for (int i = 1; i < kSoundSlots; ++i) {
    if (Sounds[i].Live) FreeSound(i);
  }
  for (int i = 0; i < System.ChannelCount; ++i) {
    ClearChannel(Channels[i]);
    const std::uint32_t generation = Channels[i].Generation;
    Channels[i] = ChannelRecord{};
    Channels[i].Generation = generation;
  }
  for (auto& f : Feeds) DestroyFeed(*f);
  Feeds.clear();
  CloseEngine();
  System.ChannelCount = 0;
  System.Initialised = false;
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

  // The device list is COM; a thread that already chose its model keeps it.
  System.ComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!HasOutputDevice() ||
      FAILED(XAudio2Create(&System.Engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) ||
      FAILED(System.Engine->CreateMasteringVoice(&System.Master, kMixChannels, kMixRate, 0,
                                                 nullptr, nullptr, AudioCategory_GameEffects))) {
    CloseEngine();
    return FMOD_ERR_OUTPUT_INIT;
  }
  for (int i = 0; i < maxChannels; ++i) Channels[i].Busy = false;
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
  // A stream plays on one channel at a time, as it does where it has one read position.
  if (s.IsStream) {
    for (int i = 0; i < System.ChannelCount; ++i) {
      if (Channels[i].Busy && Channels[i].SoundIndex == soundIndex) ClearChannel(Channels[i]);
    }
  }
  ChannelRecord& c = Channels[index];
  ClearChannel(c);

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(s.Channels);
  format.nSamplesPerSec = static_cast<DWORD>(s.Rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(2 * s.Channels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  IXAudio2SourceVoice* voice = nullptr;
  if (FAILED(System.Engine->CreateSourceVoice(&voice, &format, 0, kMaxPitch, nullptr, nullptr,
                                              nullptr))) {
    return FMOD_ERR_MEMORY;
  }
  if (s.IsStream) {
    auto feed = std::make_shared<StreamFeed>();
    feed->Path = s.Path;
    feed->Looping = s.Looping;
    feed->Channels = s.Channels;
    feed->Voice = voice;
    Feeds.push_back(feed);
    c.Feed = std::move(feed);
    FeederWake.notify_all();
  } else {
    XAUDIO2_BUFFER whole{};
    whole.AudioBytes = static_cast<UINT32>(s.Pcm.size() * sizeof(short));
    whole.pAudioData = reinterpret_cast<const BYTE*>(s.Pcm.data());
    whole.Flags = XAUDIO2_END_OF_STREAM;
    whole.LoopCount = s.Looping ? XAUDIO2_LOOP_INFINITE : 0;
    if (FAILED(voice->SubmitSourceBuffer(&whole, nullptr))) {
      voice->DestroyVoice();
      return FMOD_ERR_MEMORY;
    }
  }
  c.Voice = voice;
  c.Generation = NextGeneration(c.Generation);
  c.SoundIndex = soundIndex;
  c.Channels = s.Channels;
  c.IsStream = s.IsStream;
  c.Paused = paused != 0;
  c.StartOrder = ++StartCounter;
  c.Rate = static_cast<float>(s.Rate);
  c.Frequency = c.Rate;
  c.Busy = true;
  SetVoicePan(c, 0.0f);
  if (!c.Paused) voice->Start(0, XAUDIO2_COMMIT_NOW);
  *channel = static_cast<FMOD_CHANNEL>(MakeHandle(c.Generation, index + 1));
  return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan) {
  return OnChannel(channel, [pan](ChannelRecord& c) {
    if (std::isnan(pan)) return FMOD_ERR_INVALID_PARAM;
    SetVoicePan(c, std::clamp(pan, -1.0f, 1.0f));
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume) {
  return OnChannel(channel, [volume](ChannelRecord& c) {
    if (std::isnan(volume)) return FMOD_ERR_INVALID_PARAM;
    c.Voice->SetVolume(std::clamp(volume, 0.0f, 1.0f), XAUDIO2_COMMIT_NOW);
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
    // A channel held at frequency 0 would stay silent for ever; stopping it frees it instead.
    if (frequency <= 0.0f) {
      ClearChannel(c);
      return FMOD_OK;
    }
    const float pitch = std::clamp(frequency / c.Rate, kMinPitch, kMaxPitch);
    c.Voice->SetFrequencyRatio(pitch, XAUDIO2_COMMIT_NOW);
    c.Frequency = pitch == frequency / c.Rate ? frequency : pitch * c.Rate;
    return FMOD_OK;
  });
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused) {
  return OnChannel(channel, [paused](ChannelRecord& c) {
    const bool pause = paused != 0;
    if (pause && !c.Paused) c.Voice->Stop(0, XAUDIO2_COMMIT_NOW);
    if (!pause && c.Paused) c.Voice->Start(0, XAUDIO2_COMMIT_NOW);
    c.Paused = pause;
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
