// The OpenAL context, voices and samples of a sound backend (see voices.h).
#include "platform/openal/voices.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/sound_backend.h"

namespace snd {
namespace backend {

namespace {

// Plays sounds through one OpenAL source per voice, made by OpenVoices and kept until CloseDevice.
// A sample is one buffer attached whole by LoadSample; a stream cycles its voice's own buffers,
// which StreamRoom takes back once played and QueueStream refills. LoadSample and LoadStream reset
// the voice through StopVoice, so they come before PlayVoice and before any pan, volume or pitch
// meant to last. Voice and sound numbers index the tables directly and must be within range.
constexpr int kSoundSlots = 256;  // one buffer per entry of the core's sound table

struct VoiceRecord {
  ALuint Source = 0;
  std::array<ALuint, MaxStreamBuffers> Buffers{};   // a stream's, the first BuffersPerStream
  std::array<ALuint, MaxStreamBuffers> Unqueued{};  // those of them not queued: the first Free
  int Free = 0;
};

// A sample as MakeSample was given it, to be made again on a device that replaces a lost one.
struct SampleCopy {
  std::vector<std::int16_t> Pcm;
  int Channels = 0;
  int Rate = 0;
};

ALCdevice* Device = nullptr;
ALCcontext* Context = nullptr;
bool Broken = false;              // the voices could not be made on Device
ALCdevice* LostDevice = nullptr;  // gone away, and replaced, but not closed yet
ALCcontext* LostContext = nullptr;
int VoiceCount = 0;
int BuffersPerStream = 0;  // as OpenVoices was given
std::array<VoiceRecord, MaxSystemChannels> Voices;
std::array<ALuint, kSoundSlots> Samples{};
std::array<SampleCopy, kSoundSlots> Copies;

ALenum BufferFormat(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Pan runs from -1 to 1: 0.6 gives the position (0.6, 0, -0.8). Beyond that range the root is of a
// negative number and the position is not a number. OpenAL places only mono buffers, so a stereo
// sound ignores this.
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
  // The starting value stands if the query fails, so such a voice counts as stopped.
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// One buffer holding a sample; false if OpenAL cannot make it.
bool UploadSample(int sound) {
  const SampleCopy& copy = Copies[static_cast<std::size_t>(sound)];
  alGetError();
  alGenBuffers(1, &Samples[sound]);
  alBufferData(Samples[sound], BufferFormat(copy.Channels), copy.Pcm.data(),
               static_cast<ALsizei>(copy.Pcm.size() * sizeof(std::int16_t)), copy.Rate);
  if (alGetError() == AL_NO_ERROR) return true;
  if (alIsBuffer(Samples[sound])) alDeleteBuffers(1, &Samples[sound]);
  Samples[sound] = 0;
  return false;
}

// A source and its stream buffers for each voice, on the current context; false if OpenAL
// cannot give them all, with the ones made before the failure left for DeleteVoices.
bool MakeVoices(int voices, int& made) {
  alGetError();
  for (made = 0; made < voices; ++made) {
    VoiceRecord& v = Voices[made];
    alGenSources(1, &v.Source);
    alGenBuffers(BuffersPerStream, v.Buffers.data());
    if (alGetError() != AL_NO_ERROR) return false;
    alSourcei(v.Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.Source, AL_ROLLOFF_FACTOR, 0.0f);
    v.Unqueued = v.Buffers;
    v.Free = BuffersPerStream;
  }
  return true;
}

void DeleteVoices(int count) {
  for (int i = 0; i < count; ++i) {
    VoiceRecord& v = Voices[i];
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source.
    if (alIsSource(v.Source)) alDeleteSources(1, &v.Source);
    alDeleteBuffers(BuffersPerStream, v.Buffers.data());
    v = VoiceRecord{};
  }
}

}  // namespace

FMOD_RESULT OpenVoices(ALCdevice* device, const ALCint* attributes, int voices, int streamBuffers) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  BuffersPerStream = streamBuffers;
  int made = 0;
  if (!MakeVoices(voices, made)) {
    DeleteVoices(made + 1);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return FMOD_ERR_OUTPUT_INIT;
  }
  Device = device;
  Context = context;
  Broken = false;
  VoiceCount = voices;
  return FMOD_OK;
}

ALuint VoiceSource(int voice) { return Voices[voice].Source; }

ALCdevice* OpenedDevice() { return Device; }

bool VoicesBroken() { return Broken; }

void MoveVoices(ALCdevice* device, ALCcontext* context) {
  DeleteVoices(VoiceCount);
  for (ALuint& sample : Samples) {
    if (sample != 0) alDeleteBuffers(1, &sample);
    sample = 0;
  }
  CloseLostDevice();  // one lost before, should CloseLost not have come since
  LostDevice = Device;
  LostContext = Context;
  Device = device;
  Context = context;
  int made = 0;
  Broken = alcMakeContextCurrent(context) != ALC_TRUE || !MakeVoices(VoiceCount, made);
  for (int sound = 0; sound < kSoundSlots && !Broken; ++sound) {
    if (!Copies[static_cast<std::size_t>(sound)].Pcm.empty()) Broken = !UploadSample(sound);
  }
}

void CloseLostDevice() {
  if (LostContext != nullptr) alcDestroyContext(LostContext);
  if (LostDevice != nullptr) alcCloseDevice(LostDevice);
  LostContext = nullptr;
  LostDevice = nullptr;
}

void CloseDevice() {
  DeleteVoices(VoiceCount);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
  CloseLostDevice();
  Context = nullptr;
  Device = nullptr;
  Broken = false;
  VoiceCount = 0;
}

FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate) {
  const std::int64_t bytes = frames * channels * static_cast<std::int64_t>(sizeof(std::int16_t));
  if (frames <= 0 || bytes > std::numeric_limits<ALsizei>::max()) return FMOD_ERR_MEMORY;
  SampleCopy& copy = Copies[static_cast<std::size_t>(sound)];
  copy.Pcm.assign(pcm, pcm + frames * channels);
  copy.Channels = channels;
  copy.Rate = rate;
  if (UploadSample(sound)) return FMOD_OK;
  copy = SampleCopy{};
  return FMOD_ERR_MEMORY;
}

void FreeSample(int sound) {
  if (Samples[sound] != 0) alDeleteBuffers(1, &Samples[sound]);
  Samples[sound] = 0;
  Copies[static_cast<std::size_t>(sound)] = SampleCopy{};
}

void LoadSample(int voice, int sound, bool looping) {
  ReadyVoice(voice, looping);
  alSourcei(Voices[voice].Source, AL_BUFFER, static_cast<ALint>(Samples[sound]));
}

// A stream never loops at the source, since a looping queue does not report its buffers as
// processed.
void LoadStream(int voice) { ReadyVoice(voice, false); }

int StreamRoom(int voice) {
  VoiceRecord& v = Voices[voice];
  ALint processed = 0;
  alGetSourcei(v.Source, AL_BUFFERS_PROCESSED, &processed);
  // Takes back the oldest buffers first: with 2 processed and Free at 1, they fill entries 1 and 2
  // and Free becomes 3.
  for (; processed > 0 && v.Free < BuffersPerStream; --processed) {
    alSourceUnqueueBuffers(v.Source, 1, &v.Unqueued[static_cast<std::size_t>(v.Free++)]);
  }
  return v.Free;
}

void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate) {
  VoiceRecord& v = Voices[voice];
  // With no free buffer the data is dropped, so the feeder asks StreamRoom first.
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
  // Playing a source that already plays would restart it; a paused one resumes. A stream that ran
  // dry has stopped and needs this call again.
  if (SourceState(Voices[voice].Source) != AL_PLAYING) alSourcePlay(Voices[voice].Source);
}

void PauseVoice(int voice) {
  if (SourceState(Voices[voice].Source) == AL_PLAYING) alSourcePause(Voices[voice].Source);
}

void StopVoice(int voice) {
  VoiceRecord& v = Voices[voice];
  alSourceStop(v.Source);
  // OpenAL accepts this only on a source that is not playing or paused, hence the stop first.
  alSourcei(v.Source, AL_BUFFER, 0);  // also empties a stream's queue
  // Every buffer is off the source now, so the free list is rebuilt whole from Buffers.
  v.Unqueued = v.Buffers;
  v.Free = BuffersPerStream;
}

// False for a paused voice, and for one whose source has never been played.
bool VoiceStopped(int voice) { return SourceState(Voices[voice].Source) == AL_STOPPED; }

void SetPan(int voice, float pan) { SetSourcePan(Voices[voice].Source, pan); }

void SetVolume(int voice, float volume) { alSourcef(Voices[voice].Source, AL_GAIN, volume); }

void SetPitch(int voice, float pitch) { alSourcef(Voices[voice].Source, AL_PITCH, pitch); }

}  // namespace backend
}  // namespace snd
