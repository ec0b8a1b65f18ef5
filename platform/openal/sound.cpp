// The sound library's backend over OpenAL Soft and libsndfile: the device, and the one that
// replaces it when it goes away (ALC_EXT_disconnect says so), the decoders, and a feeder thread
// that keeps the streams filled. The voices and samples are voices.cpp's. Every call that may
// open a device or decode runs with the libraries' own lines kept quiet.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/openal/voices.h"
#include "platform/posix/quiet.h"
#include "platform/posix/regular_file.h"
#include "platform/sound_backend.h"
#include "platform/sound_feeder.h"

namespace snd {
namespace backend {

struct Decoder {
  int Descriptor = -1;      // the file, open for as long as the decoder is
  SNDFILE* File = nullptr;  // libsndfile's decoder over it; made afresh where it cannot seek
  int Rate = 0;
  int Channels = 0;
  // Float samples run from -1 to 1, and libsndfile reads them as 16-bit ones unscaled, all 0:
  // they are read as floats and turned into 16-bit samples by the core.
  bool IsFloat = false;
  std::vector<float> Floats;
};

namespace {

// How often the feeder looks at streams; a test build starves it on purpose to make them run dry.
#ifndef VEXMOOR_FEEDER_PERIOD_MS
#define VEXMOOR_FEEDER_PERIOD_MS 10
#endif
constexpr std::chrono::milliseconds kFeederPeriod{VEXMOOR_FEEDER_PERIOD_MS};

constexpr std::chrono::milliseconds kReopenPeriod{250};

int VoiceCount = 0;
std::chrono::steady_clock::time_point NextReopen;
ALCdevice* Replacement = nullptr;  // opened for a lost device, not yet used
ALCcontext* ReplacementContext = nullptr;

// Plain stereo panning: head-related filtering would colour every effect.
const ALCint* ContextAttributes(ALCdevice* device) {
  static const ALCint noHrtf[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
  return alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE ? noHrtf : nullptr;
}

// Stereo files play as they are.
void SetVoicesDirect(int voices) {
  for (int i = 0; i < voices; ++i) alSourcei(VoiceSource(i), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

std::int64_t ReadAt(void* file, std::int64_t offset, void* into, std::int64_t bytes) {
  const ssize_t got = pread(*static_cast<int*>(file), into, static_cast<std::size_t>(bytes),
                            static_cast<off_t>(offset));
  return got < 0 ? 0 : got;
}

// libsndfile's decoder over the file from its first byte, or null if it is no sound we play.
SNDFILE* OpenFromStart(int descriptor, SF_INFO* sf) {
  *sf = SF_INFO{};
  if (lseek(descriptor, 0, SEEK_SET) != 0) return nullptr;
  SNDFILE* file = sf_open_fd(descriptor, SFM_READ, sf, SF_FALSE);
  if (file == nullptr) return nullptr;
  if (sf->channels < 1 || sf->channels > MaxFileChannels || sf->samplerate <= 0) {
    sf_close(file);
    return nullptr;
  }
  return file;
}

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  const posix::QuietLibraries quiet;
  const posix::RegularFile opened = posix::OpenRegularFile(path);
  if (opened.Missing) return FMOD_ERR_FILE_NOTFOUND;
  if (opened.Descriptor < 0) return FMOD_ERR_FORMAT;
  int descriptor = opened.Descriptor;
  SF_INFO sf{};
  SNDFILE* file = OpenFromStart(descriptor, &sf);
  const int major = sf.format & SF_FORMAT_TYPEMASK;
  // libsndfile would quietly play the part of a cut WAV that is there.
  if (file != nullptr && core::WavDataBroken(ReadAt, &descriptor, opened.Size)) {
    sf_close(file);
    file = nullptr;
  }
  if (file == nullptr) {
    close(descriptor);
    return FMOD_ERR_FORMAT;
  }
  const int subtype = sf.format & SF_FORMAT_SUBMASK;
  *decoder = new Decoder{descriptor,
                         file,
                         sf.samplerate,
                         sf.channels,
                         subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE,
                         {}};
  *info = DecoderInfo{sf.samplerate, sf.channels, sf.frames, major != SF_FORMAT_MPEG};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames) {
  const posix::QuietLibraries quiet;
  if (decoder->File == nullptr) return 0;
  if (!decoder->IsFloat) return sf_readf_short(decoder->File, pcm, frames);
  decoder->Floats.resize(static_cast<std::size_t>(frames * decoder->Channels));
  const sf_count_t got = sf_readf_float(decoder->File, decoder->Floats.data(), frames);
  core::PcmToShort(reinterpret_cast<const unsigned char*>(decoder->Floats.data()), 32, true,
                   got * decoder->Channels, pcm);
  return got;
}

bool RewindDecoder(Decoder* decoder) {
  const posix::QuietLibraries quiet;
  if (decoder->File != nullptr && sf_seek(decoder->File, 0, SEEK_SET) == 0) return true;
  // Some decoders (GSM 6.10, for one) cannot seek: a new one over the same open file starts
  // from its beginning, whatever its path may name by now.
  if (decoder->File != nullptr) sf_close(decoder->File);
  SF_INFO sf{};
  decoder->File = OpenFromStart(decoder->Descriptor, &sf);
  if (decoder->File != nullptr && sf.channels == decoder->Channels &&
      sf.samplerate == decoder->Rate) {
    return true;
  }
  if (decoder->File != nullptr) sf_close(decoder->File);
  decoder->File = nullptr;
  return false;
}

// Every file is read as it is asked for: ReadDecoder is never behind.
void WaitDecoder(Decoder*) {}

void CloseDecoder(Decoder* decoder) {
  const posix::QuietLibraries quiet;
  if (decoder->File != nullptr) sf_close(decoder->File);
  close(decoder->Descriptor);
  delete decoder;
}

FMOD_RESULT OpenDevice(int voices) {
  // OpenAL Soft's own threads write to standard error too, when the sound server goes away in
  // play, out of reach of the guard below: its log is off, unless whoever runs the game asks.
  // It reads the setting once, at its first call, which this is.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  const posix::QuietLibraries quiet;
  // Any failure here means silence: OpenAL Soft gives up after the first backend that starts,
  // and its error codes do not always say why.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return FMOD_ERR_OUTPUT_INIT;
  static_assert(StreamBuffers <= MaxStreamBuffers);
  const FMOD_RESULT opened = OpenVoices(device, ContextAttributes(device), voices, StreamBuffers);
  if (opened != FMOD_OK) return opened;
  SetVoicesDirect(voices);
  VoiceCount = voices;
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

bool DeviceLost() {
  if (VoicesBroken()) return true;
  ALCdevice* device = OpenedDevice();
  if (alcIsExtensionPresent(device, "ALC_EXT_disconnect") != ALC_TRUE) return false;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
  return connected == ALC_FALSE;
}

// The sound server may be gone for good: one try every quarter of a second is plenty.
bool OpenReplacement() {
  const auto now = std::chrono::steady_clock::now();
  if (now < NextReopen) return false;
  NextReopen = now + kReopenPeriod;
  const posix::QuietLibraries quiet;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return false;
  ReplacementContext = alcCreateContext(device, ContextAttributes(device));
  if (ReplacementContext == nullptr) {
    alcCloseDevice(device);
    return false;
  }
  Replacement = device;
  return true;
}

void UseReplacement() {
  MoveVoices(Replacement, ReplacementContext);
  SetVoicesDirect(VoiceCount);
  Replacement = nullptr;
  ReplacementContext = nullptr;
}

void CloseLost() {
  const posix::QuietLibraries quiet;
  CloseLostDevice();
}

}  // namespace backend
}  // namespace snd
