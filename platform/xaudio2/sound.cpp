// The sound library's backend over XAudio2: one source voice per channel, made for each play in
// the format of what it plays and destroyed when it stops, so that no buffer is ever still in
// XAudio2's hands when it is reused; one copy per sample, a ring of buffers per stream, and a
// feeder thread that keeps the streams filled.
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound_backend.h"
#include "platform/sound_feeder.h"

namespace snd {
namespace backend {
namespace {

constexpr std::chrono::milliseconds kFeederPeriod{10};
constexpr int kSoundSlots = 256;       // one copy per entry of the core's sound table
constexpr UINT32 kMixRate = 44100;     // Hz, the mastering voice's; XAudio2 converts to the device
constexpr UINT32 kMixChannels = 2;
constexpr float kQuarterTurn = 1.5707963f;  // radians

struct SampleRecord {
  std::vector<std::int16_t> Pcm;
  int Channels = 0;
  int Rate = 0;
};

struct VoiceRecord {
  IXAudio2SourceVoice* Voice = nullptr;  // null while the channel plays nothing
  int Channels = 0;                      // of what it plays
  float Pan = 0.0f;
  float Volume = 1.0f;
  float Pitch = 1.0f;
  // A stream's buffers, filled in turn: the one at Next has always been played out by the time
  // it is filled again, since no more than StreamBuffers are ever queued.
  std::array<std::vector<std::int16_t>, StreamBuffers> Ring;
  int Next = 0;
};

IXAudio2* Engine = nullptr;
IXAudio2MasteringVoice* Master = nullptr;
bool ComStarted = false;
int VoiceCount = 0;
std::array<VoiceRecord, MaxSystemChannels> Voices;
std::array<SampleRecord, kSoundSlots> Samples;


// Wine, and a Windows with no sound card, can have no output at all, and XAudio2 may then fail
// badly inside CreateMasteringVoice: ask first whether there is a device to play on. The device
// list lives in the process; asked for anywhere else, a machine without one would have COM look
// for an outside server and keep the game's start-up waiting for seconds.
bool HasOutputDevice() {
  IMMDeviceEnumerator* devices = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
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

void ReleaseEngine() {
  if (Master != nullptr) Master->DestroyVoice();
  if (Engine != nullptr) Engine->Release();
  Master = nullptr;
  Engine = nullptr;
  if (ComStarted) CoUninitialize();
  ComStarted = false;
}

// Equal power, so that the centre gives each side 0.71 of a mono sound; a stereo sound keeps
// its own sides.
void ApplyPan(VoiceRecord& v) {
  if (v.Channels != 1) return;
  const float angle = (v.Pan + 1.0f) * kQuarterTurn / 2.0f;
  const float levels[kMixChannels] = {std::cos(angle), std::sin(angle)};
  v.Voice->SetOutputMatrix(Master, 1, kMixChannels, levels, XAUDIO2_COMMIT_NOW);
}

// A stopped voice for this format, at the channel's volume, pan and pitch.
bool MakeVoice(VoiceRecord& v, int channels, int rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(2 * channels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (FAILED(Engine->CreateSourceVoice(&v.Voice, &format, 0, MaxPitch, nullptr, nullptr,
                                       nullptr))) {
    v.Voice = nullptr;
    return false;
  }
  v.Channels = channels;
  v.Next = 0;
  v.Voice->SetVolume(v.Volume, XAUDIO2_COMMIT_NOW);
  v.Voice->SetFrequencyRatio(v.Pitch, XAUDIO2_COMMIT_NOW);
  ApplyPan(v);
  return true;
}

UINT32 BuffersQueued(const VoiceRecord& v) {
  if (v.Voice == nullptr) return 0;
  XAUDIO2_VOICE_STATE state{};
  v.Voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued;
}

// Stopped, with nothing to play, at full volume, centre pan and the sound's own pitch.
void ReadyVoice(int voice) {
  StopVoice(voice);
  VoiceRecord& v = Voices[voice];
  v.Pan = 0.0f;
  v.Volume = 1.0f;
  v.Pitch = 1.0f;
}

}  // namespace

FMOD_RESULT OpenDevice(int voices) {
  // The device list is COM; a thread that already chose its model keeps it.
  ComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!HasOutputDevice() || FAILED(XAudio2Create(&Engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) ||
      FAILED(Engine->CreateMasteringVoice(&Master, kMixChannels, kMixRate, 0, nullptr, nullptr,
                                          AudioCategory_GameEffects))) {
    ReleaseEngine();
    return FMOD_ERR_OUTPUT_INIT;
  }
  VoiceCount = voices;
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

void CloseDevice() {
  for (int i = 0; i < VoiceCount; ++i) {
    StopVoice(i);
    Voices[i] = VoiceRecord{};
  }
  ReleaseEngine();
  VoiceCount = 0;
}

FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate) {
  const std::int64_t samples = frames * channels;
  if (frames <= 0 || samples * static_cast<std::int64_t>(sizeof(std::int16_t)) > XAUDIO2_MAX_BUFFER_BYTES) {
    return FMOD_ERR_MEMORY;
  }
  SampleRecord& s = Samples[sound];
  s.Pcm.assign(pcm, pcm + samples);
  s.Channels = channels;
  s.Rate = rate;
  return FMOD_OK;
}

void FreeSample(int sound) { Samples[sound] = SampleRecord{}; }

void LoadSample(int voice, int sound, bool looping) {
  ReadyVoice(voice);
  VoiceRecord& v = Voices[voice];
  const SampleRecord& s = Samples[sound];
  if (s.Pcm.empty() || !MakeVoice(v, s.Channels, s.Rate)) return;
  XAUDIO2_BUFFER whole{};
  whole.AudioBytes = static_cast<UINT32>(s.Pcm.size() * sizeof(std::int16_t));
  whole.pAudioData = reinterpret_cast<const BYTE*>(s.Pcm.data());
  whole.Flags = XAUDIO2_END_OF_STREAM;
  whole.LoopCount = looping ? XAUDIO2_LOOP_INFINITE : 0;
  if (FAILED(v.Voice->SubmitSourceBuffer(&whole, nullptr))) StopVoice(voice);
}

// The voice is made when the first buffer brings the stream's format.
void LoadStream(int voice) { ReadyVoice(voice); }

int StreamRoom(int voice) {
  return StreamBuffers - static_cast<int>(BuffersQueued(Voices[voice]));
}

void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate) {
  VoiceRecord& v = Voices[voice];
  if (v.Voice == nullptr && !MakeVoice(v, channels, rate)) return;
  if (BuffersQueued(v) >= static_cast<UINT32>(StreamBuffers)) return;
  std::vector<std::int16_t>& buffer = v.Ring[static_cast<std::size_t>(v.Next)];
  buffer.assign(pcm, pcm + frames * channels);
  XAUDIO2_BUFFER part{};
  part.AudioBytes = static_cast<UINT32>(buffer.size() * sizeof(std::int16_t));
  part.pAudioData = reinterpret_cast<const BYTE*>(buffer.data());
  if (SUCCEEDED(v.Voice->SubmitSourceBuffer(&part, nullptr))) v.Next = (v.Next + 1) % StreamBuffers;
}

int StreamQueued(int voice) { return static_cast<int>(BuffersQueued(Voices[voice])); }

void PlayVoice(int voice) {
  if (Voices[voice].Voice != nullptr) Voices[voice].Voice->Start(0, XAUDIO2_COMMIT_NOW);
}

void PauseVoice(int voice) {
  if (Voices[voice].Voice != nullptr) Voices[voice].Voice->Stop(0, XAUDIO2_COMMIT_NOW);
}

// Destroying the voice waits until XAudio2 has let go of its buffers.
void StopVoice(int voice) {
  VoiceRecord& v = Voices[voice];
  if (v.Voice != nullptr) v.Voice->DestroyVoice();
  v.Voice = nullptr;
}

// A started voice with nothing queued plays silence until more comes; a stream that ran dry
// therefore goes on by itself once it is fed, and only a voice with nothing left has stopped.
bool VoiceStopped(int voice) { return BuffersQueued(Voices[voice]) == 0; }

void SetPan(int voice, float pan) {
  VoiceRecord& v = Voices[voice];
  v.Pan = pan;
  if (v.Voice != nullptr) ApplyPan(v);
}

void SetVolume(int voice, float volume) {
  VoiceRecord& v = Voices[voice];
  v.Volume = volume;
  if (v.Voice != nullptr) v.Voice->SetVolume(volume, XAUDIO2_COMMIT_NOW);
}

void SetPitch(int voice, float pitch) {
  VoiceRecord& v = Voices[voice];
  v.Pitch = pitch;
  if (v.Voice != nullptr) v.Voice->SetFrequencyRatio(pitch, XAUDIO2_COMMIT_NOW);
}

}  // namespace backend
}  // namespace snd
