// The sound library's backend over OpenAL Soft and libsndfile: the device, the decoders, and a
// feeder thread that keeps the streams filled. The voices and samples are voices.cpp's. Every
// call that may open a device or decode runs with the libraries' own lines kept quiet.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/openal/voices.h"
#include "platform/posix/quiet.h"
#include "platform/sound_backend.h"
#include "platform/sound_feeder.h"

namespace snd {
namespace backend {

struct Decoder {
  int Descriptor = -1;      // the file, open for as long as the decoder is
  SNDFILE* File = nullptr;  // libsndfile's decoder over it; made afresh where it cannot seek
  int Rate = 0;
  int Channels = 0;
};

namespace {

// How often the feeder looks at streams; a test build starves it on purpose to make them run dry.
#ifndef VEXMOOR_FEEDER_PERIOD_MS
#define VEXMOOR_FEEDER_PERIOD_MS 10
#endif
constexpr std::chrono::milliseconds kFeederPeriod{VEXMOOR_FEEDER_PERIOD_MS};

// A WAV whose data chunk claims more bytes than the file holds has been cut short; libsndfile
// would quietly play the part that is there.
bool WavTruncated(int descriptor, off_t size) {
  off_t at = 12;
  unsigned char header[8];
  while (pread(descriptor, header, sizeof header, at) == static_cast<ssize_t>(sizeof header)) {
    const std::uint32_t length = header[4] | header[5] << 8 | header[6] << 16 |
                                 static_cast<std::uint32_t>(header[7]) << 24;
    at += 8;
    if (std::memcmp(header, "data", 4) == 0) {
      // 0 and all ones are what writers leave when they could not go back to fill it in.
      return length != 0 && length != 0xFFFFFFFFu && at + static_cast<off_t>(length) > size;
    }
    at += static_cast<off_t>(length) + (length & 1);
  }
  return false;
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
  // Never waits: a FIFO or a device in place of the file would otherwise hold open() up for
  // as long as nobody writes to it. What it is is asked of the file opened, not of the path.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return FMOD_ERR_FILE_NOTFOUND;
  struct stat status {};
  SF_INFO sf{};
  SNDFILE* file = nullptr;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    file = OpenFromStart(descriptor, &sf);
  }
  const int major = sf.format & SF_FORMAT_TYPEMASK;
  if (file != nullptr && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
      WavTruncated(descriptor, status.st_size)) {
    sf_close(file);
    file = nullptr;
  }
  if (file == nullptr) {
    close(descriptor);
    return FMOD_ERR_FORMAT;
  }
  *decoder = new Decoder{descriptor, file, sf.samplerate, sf.channels};
  *info = DecoderInfo{sf.samplerate, sf.channels, sf.frames, major != SF_FORMAT_MPEG};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames) {
  const posix::QuietLibraries quiet;
  if (decoder->File == nullptr) return 0;
  return sf_readf_short(decoder->File, pcm, frames);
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

void CloseDecoder(Decoder* decoder) {
  const posix::QuietLibraries quiet;
  if (decoder->File != nullptr) sf_close(decoder->File);
  close(decoder->Descriptor);
  delete decoder;
}

FMOD_RESULT OpenDevice(int voices) {
  const posix::QuietLibraries quiet;
  // Any failure here means silence: OpenAL Soft gives up after the first backend that starts,
  // and its error codes do not always say why.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return FMOD_ERR_OUTPUT_INIT;
  // Plain stereo panning: head-related filtering would colour every effect.
  const ALCint noHrtf[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
  const bool hasHrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
  static_assert(StreamBuffers <= MaxStreamBuffers);
  const FMOD_RESULT opened = OpenVoices(device, hasHrtf ? noHrtf : nullptr, voices, StreamBuffers);
  if (opened != FMOD_OK) return opened;
  for (int i = 0; i < voices; ++i) {
    alSourcei(VoiceSource(i), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo files play as they are
  }
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

}  // namespace backend
}  // namespace snd
