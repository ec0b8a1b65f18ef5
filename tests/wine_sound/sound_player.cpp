// The sound library played for a listener: each case drives it as the game or a test would,
// while a test of the build machine's own records the sink it plays into. The cases that need no
// ears (handles, channel yielding) check themselves and say so on the output. Built for Windows
// and run under Wine; built for Linux too, for the figures beside it.
//
//   sound_player CASE FOLDER     the sound files are in FOLDER; status 0 when every check held
//   sound_player contract-calls FOLDER    the conformance suite's call and encoding cases
//   sound_player contract:NAME FOLDER     plays its heard case NAME
//   sound_player theme-loop FOLDER        the game's theme, as the game plays it, past one loop
//   sound_player plain-theme FOLDER       (Windows) the same decoded whole and handed to XAudio2
//                                         as one buffer, without the library: Wine's own output
#ifdef _WIN32
#include <windows.h>
#include <xaudio2.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/mAudio.h"
#include "platform/sound.h"
#include "platform/sound_backend.h"
#include "tests/sound_contract/contract.h"
#ifdef _WIN32
#include "platform/xaudio2/pcm_format.h"
#endif

namespace {

using namespace snd;

int Failures = 0;

// The backend this player is built with, as the conformance suite names it.
#ifdef _WIN32
constexpr const char* Backend = "xaudio2";
#else
constexpr const char* Backend = "openal";
#endif

void Check(bool held, const char* what) {
  std::printf("%s %s\n", held ? "ok" : "FAILED", what);
  if (!held) ++Failures;
}

std::string Folder;
std::string File(const char* name) { return Folder + "/" + name; }

void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Two beeps: as they are, then at the given volume and pitch.
void StartAudio() {
  mAudio::InitAudio();
  Check(FMOD_System_Update(mAudio::AudioSystem) == FMOD_OK, "the audio system starts");
}

void TwoBeeps(float volume, float pitchFactor) {
  StartAudio();
  mAudio::LoadSound(File("beep.wav"), 1, true, false);
  Check(mAudio::Sounds[1] != FMOD_SOUND{}, "the beep loads");
  mAudio::PlayEffect(1, 0.0f, 1.0f, 1.0f);
  Wait(450);
  mAudio::PlayEffect(1, 0.0f, volume, pitchFactor);
  Wait(500);
  mAudio::ShutdownAudio();
}

void LoopingMusic(const char* name) {
  StartAudio();
  mAudio::LoadSound(File(name), 0, false, true);
  Check(mAudio::Sounds[0] != FMOD_SOUND{}, "the music loads");
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(1100);  // several times round, with no call at all
  mAudio::ShutdownAudio();
}

struct Library {
  FMOD_SYSTEM System{};
  bool Open() {
    return FMOD_System_Create(&System) == FMOD_OK &&
           FMOD_System_SetSpeakerMode(System, FMOD_SPEAKERMODE_STEREO) == FMOD_OK &&
           FMOD_System_Init(System, 16, FMOD_INIT_NORMAL, nullptr) == FMOD_OK;
  }
  void Close() {
    Check(FMOD_System_Close(System) == FMOD_OK, "the system closes");
    Check(FMOD_System_Release(System) == FMOD_OK, "the system is released");
  }
  FMOD_SOUND Load(const char* name, bool stream) {
    FMOD_SOUND sound{};
    const std::string path = File(name);
    const FMOD_RESULT r =
        stream ? FMOD_System_CreateStream(System, path.c_str(), FMOD_DEFAULT, nullptr, &sound)
               : FMOD_System_CreateSound(System, path.c_str(), FMOD_DEFAULT, nullptr, &sound);
    Check(r == FMOD_OK, name);
    return sound;
  }
  FMOD_CHANNEL Play(FMOD_SOUND sound, std::int32_t index = FMOD_CHANNEL_FREE,
                    FMOD_CHANNEL channel = FMOD_CHANNEL{}) {
    Check(FMOD_System_PlaySound(System, index, sound, 0, &channel) == FMOD_OK, "a sound plays");
    return channel;
  }
};

bool Live(FMOD_CHANNEL channel) {
  float frequency = 0.0f;
  return FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK;
}

// The music plays under 17 one-second beeps: the two oldest beeps give up their channels, the
// music keeps its own, and it is heard all through.
void SeventeenEffects() {
  Library lib;
  Check(lib.Open(), "the system opens");
  const FMOD_SOUND music = lib.Load("music.wav", true);
  Check(FMOD_Sound_SetMode(music, FMOD_LOOP_NORMAL) == FMOD_OK, "the music loops");
  const FMOD_SOUND beep = lib.Load("long.wav", false);
  const FMOD_CHANNEL theme = lib.Play(music);
  Wait(300);
  std::vector<FMOD_CHANNEL> shots;
  for (int i = 0; i < 17; ++i) {
    shots.push_back(lib.Play(beep));
    Check(FMOD_Channel_SetVolume(shots.back(), 0.02f) == FMOD_OK, "a quiet beep");
  }
  Check(Live(theme), "the music keeps its channel");
  Check(!Live(shots[0]) && !Live(shots[1]), "the two oldest beeps yielded");
  int live = 0;
  for (int i = 2; i < 17; ++i) live += Live(shots[i]) ? 1 : 0;
  Check(live == 15, "the other fifteen beeps play on");
  Wait(1400);
  Check(Live(theme), "the music plays on after the beeps");
  Check(!Live(shots[16]), "a beep that has played out frees its channel");
  lib.Close();
}

// Handles: zero, stale and never handed out are refused; REUSE keeps to its channel; a
// frequency of 0 frees the channel.
void Handles() {
  Library lib;
  Check(lib.Open(), "the system opens");
  const FMOD_SOUND beep = lib.Load("beep.wav", false);
  const FMOD_SOUND music = lib.Load("music.wav", true);
  float frequency = 0.0f;
  Check(FMOD_Channel_GetFrequency(FMOD_CHANNEL{}, &frequency) == FMOD_ERR_INVALID_HANDLE,
        "a zero channel is refused");
  Check(FMOD_Channel_SetVolume(static_cast<FMOD_CHANNEL>(0x7777), 1.0f) == FMOD_ERR_INVALID_HANDLE,
        "a channel never handed out is refused");
  Check(
      FMOD_Sound_SetMode(static_cast<FMOD_SOUND>(0x7777), FMOD_LOOP_OFF) == FMOD_ERR_INVALID_HANDLE,
      "a sound never handed out is refused");

  FMOD_CHANNEL first = lib.Play(music, FMOD_CHANNEL_REUSE, static_cast<FMOD_CHANNEL>(1));
  Check(Live(first), "REUSE with a handle never handed out starts on a free channel");
  Check(FMOD_Channel_GetFrequency(first, &frequency) == FMOD_OK && frequency == 44100.0f,
        "the music reports its own rate");
  const FMOD_CHANNEL second = lib.Play(music, FMOD_CHANNEL_REUSE, first);
  Check(second != first && Live(second) && !Live(first), "REUSE replaces the music on its channel");
  Check((static_cast<std::uint32_t>(second) & 0xFF) == (static_cast<std::uint32_t>(first) & 0xFF),
        "REUSE keeps the channel");

  const FMOD_CHANNEL shot = lib.Play(beep);
  Check(FMOD_Channel_SetFrequency(shot, 0.0f) == FMOD_OK, "frequency 0 is taken");
  Check(!Live(shot), "frequency 0 frees the channel");
  Check(Live(second), "and the music is left alone");

  const FMOD_CHANNEL again = lib.Play(beep);
  Wait(400);  // the 0.2 s beep has played out
  Check(!Live(again), "a played-out channel's handle is stale");
  Check(FMOD_Sound_Release(beep) == FMOD_OK, "a sound is released");
  Check(FMOD_Sound_Release(beep) == FMOD_ERR_INVALID_HANDLE, "a released sound is stale");
  FMOD_CHANNEL none{};
  Check(FMOD_System_PlaySound(lib.System, FMOD_CHANNEL_FREE, beep, 0, &none) ==
                FMOD_ERR_INVALID_HANDLE &&
            none == FMOD_CHANNEL{},
        "a stale sound does not play");

  FMOD_SOUND missing{};
  Check(FMOD_System_CreateSound(lib.System, File("nothing.wav").c_str(), FMOD_DEFAULT, nullptr,
                                &missing) == FMOD_ERR_FILE_NOTFOUND &&
            missing == FMOD_SOUND{},
        "a missing file is not found");
#ifdef _WIN32
  // A pipe that nobody ever writes to: opening it would wait for ever if it were read.
  const char* pipe = "\\\\.\\pipe\\vexmoor-sound-test";
  HANDLE server =
      CreateNamedPipeA(pipe, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  Check(server != INVALID_HANDLE_VALUE, "a pipe is made");
  Check(
      FMOD_System_CreateSound(lib.System, pipe, FMOD_DEFAULT, nullptr, &missing) == FMOD_ERR_FORMAT,
      "a pipe is no sound file");
  CloseHandle(server);
#endif
  Check(FMOD_System_CreateSound(lib.System, File("long-minute.wav").c_str(), FMOD_DEFAULT, nullptr,
                                &missing) == FMOD_ERR_FORMAT,
        "a sample past the length ceiling is refused");
  FMOD_SOUND longStream{};
  Check(FMOD_System_CreateStream(lib.System, File("long-minute.wav").c_str(), FMOD_DEFAULT, nullptr,
                                 &longStream) == FMOD_OK,
        "the same file as a stream is taken");
  Check(FMOD_System_CreateSound(lib.System, File("cut.wav").c_str(), FMOD_DEFAULT, nullptr,
                                &missing) == FMOD_ERR_FORMAT,
        "a WAV cut short is refused");
  lib.Close();
  Check(FMOD_Channel_GetFrequency(second, &frequency) == FMOD_ERR_INVALID_HANDLE,
        "nothing lives on after the system is closed");
}

// With no device: every call reports it, and the sound bank goes on silently.
void NoDevice() {
  FMOD_SYSTEM system{};
  Check(FMOD_System_Create(&system) == FMOD_OK, "a system is made");
  Check(FMOD_System_Init(system, 16, FMOD_INIT_NORMAL, nullptr) == FMOD_ERR_OUTPUT_INIT,
        "start-up reports the missing output");
  FMOD_SOUND sound{};
  Check(FMOD_System_CreateSound(system, File("beep.wav").c_str(), FMOD_DEFAULT, nullptr, &sound) ==
            FMOD_ERR_UNINITIALIZED,
        "loading is refused");
  Check(FMOD_System_Release(system) == FMOD_OK, "the system is released");
  mAudio::InitAudio();
  mAudio::LoadSound(File("beep.wav"), 1, true, false);
  mAudio::PlayEffect(1, 0.0f, 1.0f, 1.0f);
  mAudio::ShutdownAudio();
  Check(mAudio::Sounds[1] == FMOD_SOUND{}, "the sound bank stays empty");
}

// The device goes away under a game: the music (steps.wav) on the left and a looping hum
// (hum.wav) at half volume on the right play on while a test of the build machine's own ends the
// sound server and starts it again, and hears what follows; it says it is done by making the
// file "done" in the folder.
void DeviceLoss() {
  Library lib;
  Check(lib.Open(), "the system opens");
  const FMOD_SOUND music = lib.Load("steps.wav", true);
  const FMOD_SOUND hum = lib.Load("hum.wav", false);
  const FMOD_SOUND shot = lib.Load("beep.wav", false);
  Check(FMOD_Sound_SetMode(music, FMOD_LOOP_NORMAL) == FMOD_OK &&
            FMOD_Sound_SetMode(hum, FMOD_LOOP_NORMAL) == FMOD_OK,
        "the music and the hum loop");
  FMOD_CHANNEL theme{}, drone{};
  Check(FMOD_System_PlaySound(lib.System, FMOD_CHANNEL_FREE, music, 1, &theme) == FMOD_OK &&
            FMOD_Channel_SetPan(theme, -1.0f) == FMOD_OK &&
            FMOD_Channel_SetPaused(theme, 0) == FMOD_OK,
        "the music plays on the left");
  Check(FMOD_System_PlaySound(lib.System, FMOD_CHANNEL_FREE, hum, 1, &drone) == FMOD_OK &&
            FMOD_Channel_SetPan(drone, 1.0f) == FMOD_OK &&
            FMOD_Channel_SetVolume(drone, 0.5f) == FMOD_OK &&
            FMOD_Channel_SetPaused(drone, 0) == FMOD_OK,
        "the hum plays on the right");
  std::printf("playing\n");
  std::fflush(stdout);
  const std::string done = File("done");
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {  // a minute at most
    Wait(20);
    if (i % 10 == 0) {  // the game's own calls go on meanwhile
      FMOD_CHANNEL effect{};
      FMOD_System_PlaySound(lib.System, FMOD_CHANNEL_FREE, shot, 0, &effect);
      FMOD_Channel_SetVolume(effect, 0.0f);
      FMOD_System_Update(lib.System);
    }
    if (std::FILE* f = std::fopen(done.c_str(), "rb")) {
      std::fclose(f);
      ended = true;
    }
  }
  Check(ended, "the test has heard what it needs");
  Check(Live(theme) && Live(drone), "the music and the hum keep their handles");
  lib.Close();
}

constexpr int kThemeMilliseconds = 60000;  // past one whole loop of the 54.9 s theme

void ThemeLoop() {
  StartAudio();
  mAudio::LoadSound(File("theme.mp3"), 0, false, true);
  Check(mAudio::Sounds[0] != FMOD_SOUND{}, "the theme loads");
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(kThemeMilliseconds);
  mAudio::ShutdownAudio();
}

#ifdef _WIN32
// The theme through XAudio2 alone: decoded whole first, then one buffer on one voice, looping,
// with no feeder and no lock. What breaks here is Wine's.
void PlainTheme() {
  backend::Decoder* decoder = nullptr;
  backend::DecoderInfo info;
  Check(backend::OpenDecoder(File("theme.mp3").c_str(), &decoder, &info) == FMOD_OK,
        "the theme opens");
  if (decoder == nullptr) return;
  std::vector<std::int16_t> pcm;
  std::vector<std::int16_t> piece(static_cast<std::size_t>(8192 * info.Channels));
  for (std::int64_t got; (got = backend::ReadDecoder(decoder, piece.data(), 8192)) > 0;) {
    pcm.insert(pcm.end(), piece.begin(), piece.begin() + got * info.Channels);
  }
  backend::CloseDecoder(decoder);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = backend::Pcm16Format(info.Channels, info.Rate);
  // Loaded as the library loads it, so that the player starts where there is no XAudio2 at all.
  using CreateEngine = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);
  const HMODULE library = LoadLibraryW(L"XAudio2_8.dll");
  const auto create = library == nullptr ? nullptr
                                         : reinterpret_cast<CreateEngine>(reinterpret_cast<void*>(
                                               GetProcAddress(library, "XAudio2Create")));
  const bool ready = create != nullptr &&
                     SUCCEEDED(create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) &&
                     SUCCEEDED(engine->CreateMasteringVoice(&master, 2, 44100, 0, nullptr, nullptr,
                                                            AudioCategory_GameEffects)) &&
                     SUCCEEDED(engine->CreateSourceVoice(&voice, &format));
  Check(ready, "XAudio2 starts");
  if (ready) {
    XAUDIO2_BUFFER whole{};
    whole.AudioBytes = static_cast<UINT32>(pcm.size() * sizeof(std::int16_t));
    whole.pAudioData = reinterpret_cast<const BYTE*>(pcm.data());
    whole.LoopCount = XAUDIO2_LOOP_INFINITE;
    Check(SUCCEEDED(voice->SubmitSourceBuffer(&whole)) && SUCCEEDED(voice->Start(0)),
          "the theme plays");
    Wait(kThemeMilliseconds);
    voice->DestroyVoice();
  }
  if (master != nullptr) master->DestroyVoice();
  if (engine != nullptr) engine->Release();
  CoUninitialize();
}
#endif

double WallMilliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// CPU seconds of the whole process so far: the game's thread, the feeder and the mixer.
double CpuSeconds() {
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 |
                               t.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
#else
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
#endif
}

// The game's six sounds loaded as Main loads them, eight shots played a third of a second apart
// with the moment of each call said on the output, then the theme for four seconds.
void Figures() {
  StartAudio();
  const auto began = std::chrono::steady_clock::now();
  mAudio::LoadSound(File("theme.mp3"), 0, false, true);
  mAudio::LoadSound(File("shoot.wav"), 1, true, false);
  mAudio::LoadSound(File("kill.wav"), 2, true, false);
  mAudio::LoadSound(File("spawn.wav"), 3, true, false);
  mAudio::LoadSound(File("thrust.wav"), 4, true, false);
  mAudio::LoadSound(File("bounce.wav"), 5, true, false);
  const double loading =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  for (int slot = 0; slot < 6; ++slot) Check(mAudio::Sounds[slot] != FMOD_SOUND{}, "a sound loads");
  std::printf("figure load_ms %.1f\n", loading);
  for (int shot = 0; shot < 8; ++shot) {
    Wait(330);
    std::printf("call %.1f\n", WallMilliseconds());
    mAudio::PlayEffect(1, 0.0f, 1.0f, 1.0f);
  }
  Wait(500);
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(500);
  const double cpu = CpuSeconds();
  const auto from = std::chrono::steady_clock::now();
  Wait(4000);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  std::printf("figure theme_cpu_percent %.2f\n", (CpuSeconds() - cpu) / wall * 100.0);
  mAudio::ShutdownAudio();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_player CASE FOLDER\n");
    return 2;
  }
  Folder = argv[2];
  const std::string name = argv[1];
  if (name == "pitch") {
    TwoBeeps(1.0f, 0.5f);
  } else if (name == "volume") {
    TwoBeeps(0.4f, 1.0f);
  } else if (name == "loop-wav") {
    LoopingMusic("theme.wav");
  } else if (name == "loop-mp3") {
    LoopingMusic("theme.mp3");
  } else if (name == "seventeen") {
    SeventeenEffects();
  } else if (name == "handles") {
    Handles();
  } else if (name == "figures") {
    Figures();
  } else if (name == "no-device") {
    NoDevice();
  } else if (name == "device-loss") {
    DeviceLoss();
  } else if (name == "theme-loop") {
    ThemeLoop();
#ifdef _WIN32
  } else if (name == "plain-theme") {
    PlainTheme();
#endif
  } else if (name == "contract-calls") {
    Failures += contract::RunCallCases(Folder, *contract::FindBackend(Backend));
  } else if (name.rfind("contract:", 0) == 0 && contract::FindHeardCase(name.substr(9))) {
    contract::FindHeardCase(name.substr(9))->Play(Folder, *contract::FindBackend(Backend));
  } else {
    std::fprintf(stderr, "no case %s\n", name.c_str());
    return 2;
  }
  std::fflush(stdout);
  return Failures == 0 ? 0 : 1;
}
