// The sound library's backend over OpenAL Soft and libsndfile: one OpenAL source per voice, one
// buffer per sample, a few queued buffers per stream, and a feeder thread that keeps them filled.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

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
constexpr int kSoundSlots = 256;  // one buffer per entry of the core's sound table

struct VoiceRecord {
  ALuint Source = 0;
  std::array<ALuint, StreamBuffers> Buffers{};  // a stream's
  std::array<ALuint, StreamBuffers> Unqueued{}; // those of them not queued: the first Free
  int Free = 0;
};

ALCdevice* Device = nullptr;
ALCcontext* Context = nullptr;
int VoiceCount = 0;
std::array<VoiceRecord, MaxSystemChannels> Voices;
std::array<ALuint, kSoundSlots> Samples{};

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

ALenum BufferFormat(int channels) {
  return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

void SetSourcePan(ALuint source, float pan) {
  // Right is +x, ahead is -z; the source stays one unit from the listener.
  alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

// Stopped, with nothing to play, at full volume, centre pan and the sound's own pitch.
void ReadyVoice(int voice, bool looping) {
  StopVoice(voice);
  const ALuint source = Voices[voice].Source;
  alSourcef(source, AL_GAIN, 1.0f);
  alSourcef(source, AL_PITCH, 1.0f);
  SetSourcePan(source, 0.0f);
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

ALint SourceState(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

void DeleteVoices(int count) {
  for (int i = 0; i < count; ++i) {
    VoiceRecord& v = Voices[i];
    if (alIsSource(v.Source)) alDeleteSources(1, &v.Source);
    alDeleteBuffers(StreamBuffers, v.Buffers.data());
    v = VoiceRecord{};
  }
}

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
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
  if (decoder->File == nullptr) return 0;
  return sf_readf_short(decoder->File, pcm, frames);
}

bool RewindDecoder(Decoder* decoder) {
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
  if (decoder->File != nullptr) sf_close(decoder->File);
  close(decoder->Descriptor);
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
  alGetError();
  int made = 0;
  for (; made < voices; ++made) {
    VoiceRecord& v = Voices[made];
    alGenSources(1, &v.Source);
    alGenBuffers(StreamBuffers, v.Buffers.data());
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(v.Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.Source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(v.Source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo files play as they are
  }
  if (made < voices) {
    DeleteVoices(made + 1);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  Device = device;
  Context = context;
  VoiceCount = voices;
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

void CloseDevice() {
  DeleteVoices(VoiceCount);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
  Context = nullptr;
  Device = nullptr;
  VoiceCount = 0;
}

FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate) {
  const std::int64_t bytes = frames * channels * static_cast<std::int64_t>(sizeof(std::int16_t));
  if (frames <= 0 || bytes > std::numeric_limits<ALsizei>::max()) return FMOD_ERR_MEMORY;
  alGetError();
  alGenBuffers(1, &Samples[sound]);
  alBufferData(Samples[sound], BufferFormat(channels), pcm, static_cast<ALsizei>(bytes), rate);
  if (alGetError() != AL_NO_ERROR) {
    if (alIsBuffer(Samples[sound])) alDeleteBuffers(1, &Samples[sound]);
    Samples[sound] = 0;
    return FMOD_ERR_MEMORY;
  }
  return FMOD_OK;
}

void FreeSample(int sound) {
  if (Samples[sound] != 0) alDeleteBuffers(1, &Samples[sound]);
  Samples[sound] = 0;
}

void LoadSample(int voice, int sound, bool looping) {
  ReadyVoice(voice, looping);
  alSourcei(Voices[voice].Source, AL_BUFFER, static_cast<ALint>(Samples[sound]));
}

void LoadStream(int voice) { ReadyVoice(voice, false); }

int StreamRoom(int voice) {
  VoiceRecord& v = Voices[voice];
  ALint processed = 0;
  alGetSourcei(v.Source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && v.Free < StreamBuffers; --processed) {
    alSourceUnqueueBuffers(v.Source, 1, &v.Unqueued[static_cast<std::size_t>(v.Free++)]);
  }
  return v.Free;
}

void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate) {
  VoiceRecord& v = Voices[voice];
  if (v.Free == 0) return;
  ALuint& buffer = v.Unqueued[static_cast<std::size_t>(--v.Free)];
  alBufferData(buffer, BufferFormat(channels), pcm,
               static_cast<ALsizei>(frames * channels * static_cast<int>(sizeof(short))), rate);
  alSourceQueueBuffers(v.Source, 1, &buffer);
}

int StreamQueued(int voice) {
  ALint queued = 0;
  alGetSourcei(Voices[voice].Source, AL_BUFFERS_QUEUED, &queued);
  return queued;
}

void PlayVoice(int voice) {
  if (SourceState(Voices[voice].Source) != AL_PLAYING) alSourcePlay(Voices[voice].Source);
}

void PauseVoice(int voice) {
  if (SourceState(Voices[voice].Source) == AL_PLAYING) alSourcePause(Voices[voice].Source);
}

void StopVoice(int voice) {
  VoiceRecord& v = Voices[voice];
  alSourceStop(v.Source);
  alSourcei(v.Source, AL_BUFFER, 0);  // also empties a stream's queue
  v.Unqueued = v.Buffers;
  v.Free = StreamBuffers;
}

bool VoiceStopped(int voice) { return SourceState(Voices[voice].Source) == AL_STOPPED; }

void SetPan(int voice, float pan) { SetSourcePan(Voices[voice].Source, pan); }

void SetVolume(int voice, float volume) { alSourcef(Voices[voice].Source, AL_GAIN, volume); }

void SetPitch(int voice, float pitch) { alSourcef(Voices[voice].Source, AL_PITCH, pitch); }

}  // namespace backend
}  // namespace snd
