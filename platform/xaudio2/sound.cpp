// The sound library's backend over XAudio2: a pool of source voices made as they are first
// needed and kept until the device closes, each channel taking one of the format it plays; one
// copy per sample, a ring of buffers per pooled voice, and a feeder thread that keeps the streams
// filled. Nothing here waits for XAudio2's audio thread while the core's lock is held: a voice
// let go of is stopped and flushed, and taken again only once XAudio2 has handed back its
// buffers, so that what it still reads (its ring, or the sample it holds on to) stays whole.
// An engine that reports a critical error (its device unplugged) or stops mixing is replaced by
// a new one on the default device, as sound_backend.h has it; XAudio2_8.dll itself is loaded at
// run time, and without it there is no device to open.
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sound_backend.h"
#include "platform/sound_feeder.h"
#include "platform/xaudio2/pcm_format.h"

namespace snd {
namespace backend {
namespace {

constexpr std::chrono::milliseconds kFeederPeriod{10};
constexpr int kSoundSlots = 256;    // one copy per entry of the core's sound table
constexpr UINT32 kMixRate = 44100;  // Hz, the mastering voice's; XAudio2 converts to the device
constexpr UINT32 kMixChannels = 2;
constexpr float kQuarterTurn = 1.5707963f;  // radians
// Source voices in the pool: every channel playing, and as many again still handing back their
// buffers after a stop, in either format.
constexpr int kPoolVoices = 4 * MaxSystemChannels;

using Pcm = std::shared_ptr<const std::vector<std::int16_t>>;

struct SampleRecord {
  Pcm Samples;
  int Channels = 0;
  int Rate = 0;
};

struct PooledVoice {
  IXAudio2SourceVoice* Voice = nullptr;
  int Channels = 0;    // of the format it was made for
  int Rate = 0;        // Hz, its source rate now
  bool Taken = false;  // by a channel
  Pcm Holding;         // the sample it plays, kept until it is taken again
  // A stream's buffers, filled in turn: the one at Next has always been played out by the time
  // it is filled again, since no more than StreamBuffers are ever queued.
  std::array<std::vector<std::int16_t>, StreamBuffers> Ring;
  int Next = 0;
};

struct VoiceRecord {
  int Pooled = -1;  // the pool entry it plays on, -1 while it plays nothing
  float Pan = 0.0f;
  float Volume = 1.0f;
  float Pitch = 1.0f;
};

// What the engine's audio thread tells: every pass it mixes, and the error that ends it.
class EngineWatch final : public IXAudio2EngineCallback {
 public:
  void STDMETHODCALLTYPE OnProcessingPassStart() override {}
  void STDMETHODCALLTYPE OnProcessingPassEnd() override { Passes.fetch_add(1); }
  void STDMETHODCALLTYPE OnCriticalError(HRESULT) override { Failed.store(true); }
  void Reset() {
    Passes.store(0);
    Failed.store(false);
  }
  std::atomic<unsigned> Passes{0};
  std::atomic<bool> Failed{false};
};

// A device that goes away: XAudio2 says so with a critical error; an engine that stops mixing
// without one (Wine's, when the sound server goes) is taken for lost once it has done nothing
// for this long, far past any stall of a busy machine.
constexpr std::chrono::milliseconds kStallLimit{1000};
constexpr std::chrono::milliseconds kReopenPeriod{250};
constexpr std::chrono::milliseconds kFirstPassLimit{500};

using CreateEngine = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);
CreateEngine Create = nullptr;  // XAudio2Create, from the DLL loaded at run time

IXAudio2* Engine = nullptr;
IXAudio2MasteringVoice* Master = nullptr;
std::array<EngineWatch, 2> Watches;  // the engine's, and one for its replacement
int Watch = 0;                       // Engine's
bool Lost = false;
unsigned LastPasses = 0;
std::chrono::steady_clock::time_point LastPassAt;
IXAudio2* Replacement = nullptr;  // opened for a lost engine, not yet used
IXAudio2MasteringVoice* ReplacementMaster = nullptr;
IXAudio2* LostEngine = nullptr;  // replaced, not yet let go of
IXAudio2MasteringVoice* LostMaster = nullptr;
std::chrono::steady_clock::time_point NextReopen;
bool ComStarted = false;
int VoiceCount = 0;
std::array<VoiceRecord, MaxSystemChannels> Voices;
std::array<SampleRecord, kSoundSlots> Samples;
std::array<PooledVoice, kPoolVoices> Pool;
int PoolCount = 0;
std::array<PooledVoice, kPoolVoices> LostPool;  // the lost engine's voices, with their buffers
int LostPoolCount = 0;

// Wine, and a Windows with no sound card, can have no output at all, and XAudio2 may then fail
// badly inside CreateMasteringVoice: ask first whether there is a device to play on. The device
// list lives in the process; asked for anywhere else, a machine without one would have COM look
// for an outside server and keep the game's start-up waiting for seconds.
bool HasOutputDevice() {
  IMMDeviceEnumerator* devices = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices)))) {
    return false;
  }
  IMMDevice* device = nullptr;
  const bool found = SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device));
  if (device != nullptr) device->Release();
  devices->Release();
  return found;
}

// Windows 7 and stripped-down systems have no XAudio2_8.dll: the game plays on without sound.
bool LoadXAudio2() {
  if (Create != nullptr) return true;
  HMODULE library = LoadLibraryExW(L"XAudio2_8.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return false;
  Create = reinterpret_cast<CreateEngine>(
      reinterpret_cast<void*>(GetProcAddress(library, "XAudio2Create")));
  return Create != nullptr;
}

// An engine on the default device, with its mastering voice, watched by Watches[watch]; false,
// with nothing left open, if there is none.
bool OpenEngine(int watch, IXAudio2** engine, IXAudio2MasteringVoice** master) {
  *engine = nullptr;
  *master = nullptr;
  Watches[static_cast<std::size_t>(watch)].Reset();
  if (!LoadXAudio2() || !HasOutputDevice() ||
      FAILED(Create(engine, 0, XAUDIO2_DEFAULT_PROCESSOR))) {
    *engine = nullptr;
    return false;
  }
  if (FAILED((*engine)->RegisterForCallbacks(&Watches[static_cast<std::size_t>(watch)])) ||
      FAILED((*engine)->CreateMasteringVoice(master, kMixChannels, kMixRate, 0, nullptr, nullptr,
                                             AudioCategory_GameEffects))) {
    if (*master != nullptr) (*master)->DestroyVoice();
    (*engine)->Release();
    *engine = nullptr;
    *master = nullptr;
    return false;
  }
  return true;
}

void CloseEngine(IXAudio2*& engine, IXAudio2MasteringVoice*& master) {
  if (master != nullptr) master->DestroyVoice();
  if (engine != nullptr) engine->Release();
  master = nullptr;
  engine = nullptr;
}

void CloseLostEngine() {
  for (int i = 0; i < LostPoolCount; ++i) {
    LostPool[static_cast<std::size_t>(i)].Voice->DestroyVoice();
    LostPool[static_cast<std::size_t>(i)] = PooledVoice{};
  }
  LostPoolCount = 0;
  CloseEngine(LostEngine, LostMaster);
}

void ReleaseEngine() {
  CloseEngine(Engine, Master);
  CloseEngine(Replacement, ReplacementMaster);
  CloseLostEngine();
  if (ComStarted) CoUninitialize();
  ComStarted = false;
}

UINT32 BuffersQueued(const PooledVoice& p) {
  XAUDIO2_VOICE_STATE state{};
  p.Voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued;
}

PooledVoice* Playing(int voice) {
  return Voices[voice].Pooled < 0 ? nullptr : &Pool[static_cast<std::size_t>(Voices[voice].Pooled)];
}

// Equal power, so that the centre gives each side 0.71 of a mono sound; a stereo sound keeps
// its own sides.
void ApplyPan(const VoiceRecord& v, PooledVoice& p) {
  if (p.Channels != 1) return;
  const float angle = (v.Pan + 1.0f) * kQuarterTurn / 2.0f;
  const float levels[kMixChannels] = {std::cos(angle), std::sin(angle)};
  p.Voice->SetOutputMatrix(Master, 1, kMixChannels, levels, XAUDIO2_COMMIT_NOW);
}

// A stopped voice of the pool for this format, at the channel's volume, pan and pitch: one
// that has handed back every buffer, or a new one while the pool has room; false if neither.
bool TakeVoice(int voice, int channels, int rate) {
  VoiceRecord& v = Voices[voice];
  int found = -1;
  for (int i = 0; i < PoolCount && found < 0; ++i) {
    PooledVoice& p = Pool[static_cast<std::size_t>(i)];
    if (p.Taken || p.Channels != channels || BuffersQueued(p) != 0) continue;
    if (p.Rate == rate || SUCCEEDED(p.Voice->SetSourceSampleRate(static_cast<UINT32>(rate)))) {
      found = i;
    }
  }
  if (found < 0 && PoolCount < kPoolVoices) {
    const WAVEFORMATEX format = Pcm16Format(channels, rate);
    PooledVoice& p = Pool[static_cast<std::size_t>(PoolCount)];
    if (FAILED(
            Engine->CreateSourceVoice(&p.Voice, &format, 0, MaxPitch, nullptr, nullptr, nullptr))) {
      p.Voice = nullptr;
      return false;
    }
    p.Channels = channels;
    found = PoolCount++;
  }
  if (found < 0) return false;
  PooledVoice& p = Pool[static_cast<std::size_t>(found)];
  p.Rate = rate;
  p.Taken = true;
  p.Holding.reset();
  p.Next = 0;
  v.Pooled = found;
  p.Voice->SetVolume(v.Volume, XAUDIO2_COMMIT_NOW);
  p.Voice->SetFrequencyRatio(v.Pitch, XAUDIO2_COMMIT_NOW);
  ApplyPan(v, p);
  return true;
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
  Watch = 0;
  if (!OpenEngine(Watch, &Engine, &Master)) {
    ReleaseEngine();
    return FMOD_ERR_OUTPUT_INIT;
  }
  Lost = false;
  LastPasses = 0;
  LastPassAt = std::chrono::steady_clock::now();
  VoiceCount = voices;
  feeder::Start(kFeederPeriod);
  return FMOD_OK;
}

void StopFeeding() { feeder::Stop(); }

bool DeviceLost() {
  if (Lost) return true;
  const EngineWatch& watch = Watches[static_cast<std::size_t>(Watch)];
  const auto now = std::chrono::steady_clock::now();
  const unsigned passes = watch.Passes.load();
  if (passes != LastPasses) {
    LastPasses = passes;
    LastPassAt = now;
  }
  Lost = watch.Failed.load() || now - LastPassAt > kStallLimit;
  return Lost;
}

// On the feeder's thread, which has no COM of its own: a new engine counts once it has mixed.
bool OpenReplacement() {
  const auto now = std::chrono::steady_clock::now();
  if (now < NextReopen) return false;
  NextReopen = now + kReopenPeriod;
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  const int watch = 1 - Watch;
  bool mixing = OpenEngine(watch, &Replacement, &ReplacementMaster);
  const auto deadline = std::chrono::steady_clock::now() + kFirstPassLimit;
  while (mixing && Watches[static_cast<std::size_t>(watch)].Passes.load() == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  mixing = mixing && Watches[static_cast<std::size_t>(watch)].Passes.load() > 0 &&
           !Watches[static_cast<std::size_t>(watch)].Failed.load();
  if (!mixing) CloseEngine(Replacement, ReplacementMaster);
  if (com) CoUninitialize();
  return mixing;
}

// The lost engine's voices may still hold buffers of theirs: they are kept whole until
// CloseLost has destroyed the voices.
void UseReplacement() {
  LostPool = std::move(Pool);
  LostPoolCount = PoolCount;
  Pool = {};
  PoolCount = 0;
  for (int i = 0; i < VoiceCount; ++i) Voices[i] = VoiceRecord{};
  LostEngine = Engine;
  LostMaster = Master;
  Engine = Replacement;
  Master = ReplacementMaster;
  Replacement = nullptr;
  ReplacementMaster = nullptr;
  Watch = 1 - Watch;
  Lost = false;
  LastPasses = Watches[static_cast<std::size_t>(Watch)].Passes.load();
  LastPassAt = std::chrono::steady_clock::now();
}

void CloseLost() { CloseLostEngine(); }

// The one place that waits for the audio thread: the feeder has stopped, and the game is
// closing its sound.
void CloseDevice() {
  for (int i = 0; i < PoolCount; ++i) {
    Pool[static_cast<std::size_t>(i)].Voice->DestroyVoice();
    Pool[static_cast<std::size_t>(i)] = PooledVoice{};
  }
  PoolCount = 0;
  for (int i = 0; i < VoiceCount; ++i) Voices[i] = VoiceRecord{};
  ReleaseEngine();
  VoiceCount = 0;
}

FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate) {
  const std::int64_t samples = frames * channels;
  if (frames <= 0 ||
      samples * static_cast<std::int64_t>(sizeof(std::int16_t)) > XAUDIO2_MAX_BUFFER_BYTES) {
    return FMOD_ERR_MEMORY;
  }
  SampleRecord& s = Samples[sound];
  s.Samples = std::make_shared<const std::vector<std::int16_t>>(pcm, pcm + samples);
  s.Channels = channels;
  s.Rate = rate;
  return FMOD_OK;
}

// A voice still handing back its buffers keeps the sound until it is taken again.
void FreeSample(int sound) { Samples[sound] = SampleRecord{}; }

void LoadSample(int voice, int sound, bool looping) {
  ReadyVoice(voice);
  const SampleRecord& s = Samples[sound];
  if (!s.Samples || !TakeVoice(voice, s.Channels, s.Rate)) return;
  PooledVoice& p = *Playing(voice);
  p.Holding = s.Samples;
  XAUDIO2_BUFFER whole{};
  whole.AudioBytes = static_cast<UINT32>(s.Samples->size() * sizeof(std::int16_t));
  whole.pAudioData = reinterpret_cast<const BYTE*>(s.Samples->data());
  whole.Flags = XAUDIO2_END_OF_STREAM;
  whole.LoopCount = looping ? XAUDIO2_LOOP_INFINITE : 0;
  if (FAILED(p.Voice->SubmitSourceBuffer(&whole, nullptr))) StopVoice(voice);
}

// The voice is taken when the first buffer brings the stream's format.
void LoadStream(int voice) { ReadyVoice(voice); }

int StreamRoom(int voice) {
  const PooledVoice* p = Playing(voice);
  return StreamBuffers - (p == nullptr ? 0 : static_cast<int>(BuffersQueued(*p)));
}

void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate) {
  if (Playing(voice) == nullptr && !TakeVoice(voice, channels, rate)) return;
  PooledVoice& p = *Playing(voice);
  if (BuffersQueued(p) >= static_cast<UINT32>(StreamBuffers)) return;
  std::vector<std::int16_t>& buffer = p.Ring[static_cast<std::size_t>(p.Next)];
  buffer.assign(pcm, pcm + frames * channels);
  XAUDIO2_BUFFER part{};
  part.AudioBytes = static_cast<UINT32>(buffer.size() * sizeof(std::int16_t));
  part.pAudioData = reinterpret_cast<const BYTE*>(buffer.data());
  if (SUCCEEDED(p.Voice->SubmitSourceBuffer(&part, nullptr))) p.Next = (p.Next + 1) % StreamBuffers;
}

int StreamQueued(int voice) {
  const PooledVoice* p = Playing(voice);
  return p == nullptr ? 0 : static_cast<int>(BuffersQueued(*p));
}

void PlayVoice(int voice) {
  if (PooledVoice* p = Playing(voice)) p->Voice->Start(0, XAUDIO2_COMMIT_NOW);
}

void PauseVoice(int voice) {
  if (PooledVoice* p = Playing(voice)) p->Voice->Stop(0, XAUDIO2_COMMIT_NOW);
}

// Stopping and flushing return at once; XAudio2 hands the buffers back on its own thread.
void StopVoice(int voice) {
  PooledVoice* p = Playing(voice);
  if (p == nullptr) return;
  p->Voice->Stop(0, XAUDIO2_COMMIT_NOW);
  p->Voice->FlushSourceBuffers();
  p->Taken = false;
  Voices[voice].Pooled = -1;
}

// A started voice with nothing queued plays silence until more comes; a stream that ran dry
// therefore goes on by itself once it is fed, and only a voice with nothing left has stopped.
bool VoiceStopped(int voice) {
  const PooledVoice* p = Playing(voice);
  return p == nullptr || BuffersQueued(*p) == 0;
}

void SetPan(int voice, float pan) {
  Voices[voice].Pan = pan;
  if (PooledVoice* p = Playing(voice)) ApplyPan(Voices[voice], *p);
}

void SetVolume(int voice, float volume) {
  Voices[voice].Volume = volume;
  if (PooledVoice* p = Playing(voice)) p->Voice->SetVolume(volume, XAUDIO2_COMMIT_NOW);
}

void SetPitch(int voice, float pitch) {
  Voices[voice].Pitch = pitch;
  if (PooledVoice* p = Playing(voice)) p->Voice->SetFrequencyRatio(pitch, XAUDIO2_COMMIT_NOW);
}

}  // namespace backend
}  // namespace snd
