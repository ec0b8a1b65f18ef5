// The sound library's backend over OpenAL Soft and libsndfile: the device, the decoders, and a
// feeder thread that keeps the streams filled. The voices and samples are voices.cpp's.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>
#include <sndfile.h>

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/openal/voices.h"
#include "platform/sound_backend.h"

namespace snd {
namespace backend {

struct Decoder {
  SNDFILE* File = nullptr;
  int Rate = 0;
  int Channels = 0;
  std::string Path;  // reopened when the decoder cannot seek back
};

namespace {

// How often the feeder looks at streams; a test build starves it on purpose to make them run dry.
#ifndef VEXMOOR_FEEDER_PERIOD_MS
#define VEXMOOR_FEEDER_PERIOD_MS 10
#endif
constexpr std::chrono::milliseconds kFeederPeriod{VEXMOOR_FEEDER_PERIOD_MS};

ALCdevice* Device = nullptr;
ALCcontext* Context = nullptr;

std::mutex FeederLock;  // only for starting and stopping the feeder; the core's lock guards the rest
std::condition_variable FeederWake;
std::thread Feeder;
bool StopFeeder = false;

void FeederLoop() {
  pthread_setname_np(pthread_self(), "sound-feeder");  // so that profilers can tell it apart
  std::unique_lock<std::mutex> hold(FeederLock);
  while (!StopFeeder) {
    FeederWake.wait_for(hold, kFeederPeriod, [] { return StopFeeder; });
    if (StopFeeder) break;
    hold.unlock();
    core::FeedStreams();
    hold.lock();
  }
}

// A program that ends without closing the system must not leave the feeder running while the
// thread it runs on is torn down; defined after it, so it is destroyed before it.
struct FeederStopAtExit {
  ~FeederStopAtExit() { StopFeeding(); }
} StopAtExit;

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  std::FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) return FMOD_ERR_FILE_NOTFOUND;
  std::fclose(probe);
  SF_INFO sf{};
  SNDFILE* file = sf_open(path, SFM_READ, &sf);
  if (file == nullptr) return FMOD_ERR_FORMAT;
  const int major = sf.format & SF_FORMAT_TYPEMASK;
  if (sf.channels < 1 || sf.channels > MaxFileChannels || sf.samplerate <= 0 ||
      ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && WavTruncated(path))) {
    sf_close(file);
    return FMOD_ERR_FORMAT;
  }
  *decoder = new Decoder{file, sf.samplerate, sf.channels, path};
  *info = DecoderInfo{sf.samplerate, sf.channels, sf.frames, major != SF_FORMAT_MPEG};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames) {
  if (decoder->File == nullptr) return 0;
  return sf_readf_short(decoder->File, pcm, frames);
}

bool RewindDecoder(Decoder* decoder) {
  if (decoder->File != nullptr && sf_seek(decoder->File, 0, SEEK_SET) == 0) return true;
  if (decoder->File != nullptr) sf_close(decoder->File);
  SF_INFO sf{};
  decoder->File = sf_open(decoder->Path.c_str(), SFM_READ, &sf);
  if (decoder->File != nullptr && sf.channels == decoder->Channels &&
      sf.samplerate == decoder->Rate) {
    return true;
  }
  if (decoder->File != nullptr) sf_close(decoder->File);
  decoder->File = nullptr;
  return false;
}

void CloseDecoder(Decoder* decoder) {
  if (decoder->File != nullptr) sf_close(decoder->File);
  delete decoder;
}

FMOD_RESULT OpenDevice(int voices) {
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
  if (!MakeVoices(voices)) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  for (int i = 0; i < voices; ++i) {
    alSourcei(VoiceSource(i), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo files play as they are
  }
  Device = device;
  Context = context;
  std::lock_guard<std::mutex> hold(FeederLock);
  StopFeeder = false;
  Feeder = std::thread(FeederLoop);
  return FMOD_OK;
}

void StopFeeding() {
  {
    std::lock_guard<std::mutex> hold(FeederLock);
    StopFeeder = true;
  }
  FeederWake.notify_all();
  if (Feeder.joinable()) Feeder.join();
}

void CloseDevice() {
  DeleteVoices();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
  Context = nullptr;
  Device = nullptr;
}

}  // namespace backend
}  // namespace snd
