// The cases of the sound library's conformance suite, in the terms of platform/sound.h alone:
// what every call answers, its errors and edge cases, the encodings every backend decodes, and
// what a listener hears.
#include "tests/sound_contract/contract.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/sound.h"

namespace contract {

using namespace snd;
using soundtest::Capture;
using soundtest::Encoding;
using soundtest::Run;

// A failed check is recorded and the case goes on, so one run can report several failures. The
// result is handed back for callers that must stop: JudgePans, for one, indexes runs[0] to runs[2]
// only after its check for exactly three runs held.
bool Report::Expect(bool held, const std::string& what) {
  if (!held) Failures.push_back(what);
  return held;
}

// Each row gives file name, encoding, sample rate, channels and frames. Most last exactly 0.3 s,
// such as 6,615 frames at 22,050 Hz or 14,400 at 48,000 Hz. The ADPCM rows are whole blocks and so
// a little shorter: 6 * 1,017 = 6,102 frames are about 0.277 s. JudgeEncodings derives the length
// it expects from these numbers, so a changed fixture file needs its row changed too. The table is
// static, so pointers to its rows stay valid.
const std::vector<Fixture>& Encodings() {
  static const std::vector<Fixture> table = {
      {"enc-pcm8.wav", Encoding::Wav8, 22050, 1, 6615},
      {"enc-pcm16.wav", Encoding::Wav16, 22050, 1, 6615},
      {"enc-pcm24.wav", Encoding::Wav24, 22050, 2, 6615},
      {"enc-pcm32.wav", Encoding::Wav32, 44100, 1, 13230},
      {"enc-float.wav", Encoding::WavFloat, 48000, 1, 14400},
      {"enc-float-stereo.wav", Encoding::WavFloat, 44100, 2, 13230},
      {"enc-double.wav", Encoding::WavDouble, 44100, 1, 13230},
      {"enc-ima.wav", Encoding::WavImaAdpcm, 22050, 1, 6 * 1017},  // 1,017 frames a block
      {"enc-ms.wav", Encoding::WavMsAdpcm, 22050, 2, 3 * 2036},    // 2,036 frames a block
      {"enc-mp3.mp3", Encoding::Mp3, 44100, 1, 13230},
  };
  return table;
}

namespace {

constexpr float Loud = 0.01f;         // a sample above this is heard
// At 44,100 frames a second this is 0.1 s, at 48,000 about 0.092 s. The pauses that the play
// functions leave between sounds to be counted apart must stay longer than this, or EitherSide
// joins them into one run.
constexpr std::size_t Bridge = 4410;  // frames: a silence this short does not split a run
// The session's channel count, which is also the most that Init is expected to accept:
// SystemLifecycle has 17 refused, and SetModeAndPlayArguments has channel index 16 refused.
constexpr std::int32_t Channels = 16;

// The expectations that differ from backend to backend. A DecodeRate other than 0 replaces each
// file's own rate: the web backend is expected to report 44,100 Hz even for a 22,050 Hz file. A
// skip's text completes the sentence "is refused where ...", so it has to read on from there. The
// file named for openal is the stream whose rewind must fail once its file is emptied.
const std::vector<Backend>& Backends() {
  static const std::vector<Backend> table = {
      {"openal", true, true, 0, {}, "gsm.wav"},
      {"xaudio2", true, false, 0, {}},
      {"web",
       true,
       true,
       44100,
       {{Encoding::WavImaAdpcm, "the browsers' decoders read no ADPCM"},
        {Encoding::WavMsAdpcm, "the browsers' decoders read no ADPCM"}}},
      {"null",
       false,
       true,
       0,
       {{Encoding::WavImaAdpcm, "the null backend reads PCM and float WAV only"},
        {Encoding::WavMsAdpcm, "the null backend reads PCM and float WAV only"},
        {Encoding::Mp3, "the null backend reads PCM and float WAV only"}}},
  };
  return table;
}

// The page has one thread: a wait there hands it back to the browser, whose timer feeds streams.
void Wait(int milliseconds) {
#ifdef __EMSCRIPTEN__
  // emscripten_sleep suspends the whole C++ call stack and resumes it later, which works only in a
  // build that enables stack switching, such as Asyncify.
  emscripten_sleep(static_cast<unsigned>(milliseconds));
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#endif
}

std::string Text(FMOD_RESULT result) { return std::to_string(static_cast<int>(result)); }

// One started system, closed and released at the end of the case.
struct Session {
  FMOD_SYSTEM System{};
  std::string Folder;
  // Not owned: the report must outlive the session. Being a pointer, it also lets the const
  // methods below record failures.
  Report* Out = nullptr;

  // The speaker mode has to come before Init, since a started system answers SetSpeakerMode with
  // FMOD_ERR_INITIALIZED. A failed step is recorded and the constructor goes on, so the later
  // calls of the case may then fail as well.
  Session(const std::string& folder, Report& report) : Folder(folder), Out(&report) {
    Out->Expect(FMOD_System_Create(&System) == FMOD_OK, "the system is made");
    Out->Expect(FMOD_System_SetSpeakerMode(System, FMOD_SPEAKERMODE_STEREO) == FMOD_OK,
                "stereo is chosen");
    Out->Expect(FMOD_System_Init(System, Channels, FMOD_INIT_NORMAL, nullptr) == FMOD_OK,
                "the system starts");
  }
  // The results are ignored because a case may have closed the system itself, and a second Close
  // then answers FMOD_ERR_UNINITIALIZED. Release is what matters to the next case: while one
  // system exists, another Create is refused.
  ~Session() {
    FMOD_System_Close(System);
    FMOD_System_Release(System);
  }
  std::string Path(const std::string& name) const { return Folder + "/" + name; }
  // Gives back the bare result and records nothing, so cases that expect a refusal can use it.
  // Load is the counterpart for files that must open.
  FMOD_RESULT Create(const std::string& name, bool stream, FMOD_SOUND* sound,
                     std::uint32_t mode = FMOD_DEFAULT) const {
    const std::string path = Path(name);
    return stream ? FMOD_System_CreateStream(System, path.c_str(), mode, nullptr, sound)
                  : FMOD_System_CreateSound(System, path.c_str(), mode, nullptr, sound);
  }
  // On failure the null handle is returned and the case continues, so a Play of it is reported as
  // a second failure. Looping is chosen by SetMode after creation, not by the creation mode.
  FMOD_SOUND Load(const std::string& name, bool stream = false, bool looping = false) const {
    FMOD_SOUND sound{};
    const FMOD_RESULT made = Create(name, stream, &sound);
    Out->Expect(made == FMOD_OK, name + " loads (" + Text(made) + ")");
    if (made == FMOD_OK) FMOD_Sound_SetMode(sound, looping ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    return sound;
  }
  // The channel parameter is a copy that works both ways: with FMOD_CHANNEL_REUSE it names the
  // channel to take over, and the call then writes the new handle into it. Starting paused lets
  // the caller set pan or frequency before anything is heard.
  FMOD_CHANNEL Play(FMOD_SOUND sound, std::int32_t index = FMOD_CHANNEL_FREE,
                    FMOD_CHANNEL channel = FMOD_CHANNEL{}, std::int32_t paused = 0) const {
    const FMOD_RESULT played = FMOD_System_PlaySound(System, index, sound, paused, &channel);
    Out->Expect(played == FMOD_OK, "a play starts (" + Text(played) + ")");
    return channel;
  }
};

// Asks for the frequency because that is a read: it succeeds for a handle still in use and changes
// nothing about the channel. The null handle counts as not live, which lets callers test a handle
// that was never written.
bool Live(FMOD_CHANNEL channel) {
  float frequency = 0.0f;
  return FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK;
}

// ---- The call cases ----

void SystemLifecycle(const std::string&, const Backend&, Report& r) {
  // This case handles its system directly, because Session would already have started it and the
  // answers before Init could not be seen. The order below matters: each call is made in the state
  // that the calls before it left behind.
  FMOD_SYSTEM system{};
  r.Expect(FMOD_System_Create(nullptr) == FMOD_ERR_INVALID_PARAM, "Create(null) is refused");
  r.Expect(FMOD_System_Create(&system) == FMOD_OK, "Create");
  FMOD_SYSTEM second{};
  r.Expect(FMOD_System_Create(&second) == FMOD_ERR_ALREADY_CREATED, "a second Create");
  r.Expect(second == FMOD_SYSTEM{}, "a refused Create writes no handle");
  // One more than the only handle given out. It must be refused although a system does exist, so
  // the library has to compare the handle and not merely look for a system.
  const FMOD_SYSTEM wrong{static_cast<std::uint32_t>(system) + 1};
  r.Expect(FMOD_System_SetSpeakerMode(wrong, FMOD_SPEAKERMODE_STEREO) == FMOD_ERR_INVALID_HANDLE,
           "a handle never given");
  r.Expect(FMOD_System_SetSpeakerMode(system, 1) == FMOD_ERR_INVALID_PARAM, "mono output");
  r.Expect(FMOD_System_SetSpeakerMode(system, FMOD_SPEAKERMODE_STEREO) == FMOD_OK, "stereo");
  // Everything that needs a started system says so.
  FMOD_SOUND sound{};
  FMOD_CHANNEL channel{};
  // The file does not exist and the sound handle below is null, so these calls have two things
  // wrong at once. The expected answer fixes the order of the library's checks: the missing Init
  // is reported before the missing file or the bad handle.
  const std::string missing = "missing.wav";
  r.Expect(FMOD_System_Update(system) == FMOD_ERR_UNINITIALIZED, "Update before Init");
  r.Expect(FMOD_System_CreateSound(system, missing.c_str(), FMOD_DEFAULT, nullptr, &sound) ==
               FMOD_ERR_UNINITIALIZED,
           "CreateSound before Init");
  r.Expect(FMOD_System_CreateStream(system, missing.c_str(), FMOD_DEFAULT, nullptr, &sound) ==
               FMOD_ERR_UNINITIALIZED,
           "CreateStream before Init");
  r.Expect(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, 0, &channel) ==
               FMOD_ERR_UNINITIALIZED,
           "PlaySound before Init");
  r.Expect(FMOD_System_Close(system) == FMOD_ERR_UNINITIALIZED, "Close before Init");
  // The values just outside the range on both sides, 0 and 17, and a negative one. Each refusal
  // must leave the system unstarted, or the Init with 1 channel that follows would answer
  // FMOD_ERR_INITIALIZED.
  for (const std::int32_t count : {0, -1, Channels + 1}) {
    r.Expect(FMOD_System_Init(system, count, FMOD_INIT_NORMAL, nullptr) == FMOD_ERR_INVALID_PARAM,
             "Init with " + std::to_string(count) + " channels");
  }
  // One channel is the lower end of the accepted range; the Init after Close further down takes
  // the upper end, 16.
  r.Expect(FMOD_System_Init(system, 1, FMOD_INIT_NORMAL, nullptr) == FMOD_OK, "Init, 1 channel");
  r.Expect(FMOD_System_Init(system, 1, FMOD_INIT_NORMAL, nullptr) == FMOD_ERR_INITIALIZED,
           "a second Init");
  r.Expect(FMOD_System_SetSpeakerMode(system, FMOD_SPEAKERMODE_STEREO) == FMOD_ERR_INITIALIZED,
           "SetSpeakerMode after Init");
  r.Expect(FMOD_System_Update(system) == FMOD_OK, "Update");
  r.Expect(FMOD_System_Close(system) == FMOD_OK, "Close");
  r.Expect(FMOD_System_Close(system) == FMOD_ERR_UNINITIALIZED, "a second Close");
  r.Expect(FMOD_System_Init(system, Channels, FMOD_INIT_NORMAL, nullptr) == FMOD_OK,
           "Init after Close");
  // Released without a Close first, so Release has to accept a system that is still started.
  r.Expect(FMOD_System_Release(system) == FMOD_OK, "Release of a started system");
  // Both the handle just released and the null handle must be refused with the same error by each
  // call, not with FMOD_ERR_UNINITIALIZED.
  for (const FMOD_SYSTEM stale : {system, FMOD_SYSTEM{}}) {
    r.Expect(FMOD_System_Update(stale) == FMOD_ERR_INVALID_HANDLE, "Update on a stale handle");
    r.Expect(FMOD_System_Init(stale, 1, FMOD_INIT_NORMAL, nullptr) == FMOD_ERR_INVALID_HANDLE,
             "Init on a stale handle");
    r.Expect(FMOD_System_Close(stale) == FMOD_ERR_INVALID_HANDLE, "Close on a stale handle");
    r.Expect(FMOD_System_Release(stale) == FMOD_ERR_INVALID_HANDLE, "Release on a stale handle");
  }
  r.Expect(FMOD_System_Create(&second) == FMOD_OK, "Create after Release");
  // Were the old value given out again, a caller still holding the released handle would reach the
  // new system unnoticed.
  r.Expect(second != system, "a new system has a new handle");
  FMOD_System_Release(second);
}

void CreateArguments(const std::string& folder, const Backend& backend, Report& r) {
  const Session s(folder, r);
  const std::string tone = s.Path("tone.wav");
  // One row for each call to make. Each row is run through both CreateStream and CreateSound,
  // which must give the same answer.
  struct Case {
    const char* What;
    const char* Path;
    std::uint32_t Mode;
    bool Exinfo;
    bool NullSound;
    FMOD_RESULT Expected;
  };
  // Three expectations are easy to misread. A folder gives FMOD_ERR_FORMAT where the backend can
  // open it but finds no sound in it, and FMOD_ERR_FILE_NOTFOUND elsewhere. A data length of 0 is
  // refused, while one of all ones is accepted. The two loop modes are each valid alone but not
  // together.
  const std::vector<Case> cases = {
      {"a null path", nullptr, FMOD_DEFAULT, false, false, FMOD_ERR_INVALID_PARAM},
      {"a null sound", "tone.wav", FMOD_DEFAULT, false, true, FMOD_ERR_INVALID_PARAM},
      {"extra information", "tone.wav", FMOD_DEFAULT, true, false, FMOD_ERR_INVALID_PARAM},
      {"an unknown mode", "tone.wav", 4, false, false, FMOD_ERR_INVALID_PARAM},
      {"both loop modes at once", "tone.wav", FMOD_LOOP_OFF | FMOD_LOOP_NORMAL, false, false,
       FMOD_ERR_INVALID_PARAM},
      {"a missing file", "missing.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FILE_NOTFOUND},
      {"a folder", "folder.wav", FMOD_DEFAULT, false, false,
       backend.OpensFolders ? FMOD_ERR_FORMAT : FMOD_ERR_FILE_NOTFOUND},
      {"an empty file", "empty.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FORMAT},
      {"text", "text.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FORMAT},
      {"a WAV cut short", "cut.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FORMAT},
      {"three channels", "three.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FORMAT},
      {"a data length of 0", "length-zero.wav", FMOD_DEFAULT, false, false, FMOD_ERR_FORMAT},
      {"a data length of all ones", "length-ones.wav", FMOD_DEFAULT, false, false, FMOD_OK},
      {"looping from the start", "tone.wav", FMOD_LOOP_NORMAL, false, false, FMOD_OK},
  };
  for (const Case& c : cases) {
    for (const bool stream : {false, true}) {
      // Kept in a variable because the C string passed to the call points into it. A row with a
      // null path passes a null pointer, not this empty string.
      const std::string path = c.Path == nullptr ? std::string() : s.Path(c.Path);
      FMOD_SOUND sound{};
      // Only its address is used: any non-null extra information is to be refused.
      int extra = 0;
      const char* name = c.Path == nullptr ? nullptr : path.c_str();
      FMOD_SOUND* into = c.NullSound ? nullptr : &sound;
      void* exinfo = c.Exinfo ? &extra : nullptr;
      const FMOD_RESULT got = stream
                                  ? FMOD_System_CreateStream(s.System, name, c.Mode, exinfo, into)
                                  : FMOD_System_CreateSound(s.System, name, c.Mode, exinfo, into);
      const std::string what = std::string(c.What) + (stream ? " (stream)" : " (sample)");
      r.Expect(got == c.Expected, what + " gives " + Text(got));
      // The handle starts as null, so this shows both that success writes one and that a refusal
      // leaves it alone.
      r.Expect((sound != FMOD_SOUND{}) == (got == FMOD_OK), what + ": a handle only on success");
      if (sound != FMOD_SOUND{}) {
        // Released within the round, so that rows expected to succeed do not add up in the sound
        // table.
        r.Expect(FMOD_Sound_Release(sound) == FMOD_OK, what + ": released");
      }
    }
  }
}

// The sound table holds 255 live sounds; a failed creation takes up none of them.
void SoundTableLimit(const std::string& folder, const Backend&, Report& r) {
  const Session s(folder, r);
  std::vector<FMOD_SOUND> sounds;
  for (int i = 0; i < 255; ++i) {
    FMOD_SOUND sound{};
    if (s.Create("tiny.wav", false, &sound) != FMOD_OK) break;
    sounds.push_back(sound);
    FMOD_SOUND broken{};
    // Even rounds try the broken file as a stream, odd ones as a sample. If each failure kept an
    // entry, every round would use two of the 255, and only 128 sounds would be made before the
    // table was full.
    s.Create("cut.wav", i % 2 == 0, &broken);
  }
  r.Expect(sounds.size() == 255, std::to_string(sounds.size()) + " sounds made, not 255");
  FMOD_SOUND more{};
  // Asked for as a stream after 255 samples, which shows that both kinds count against the same
  // limit.
  const FMOD_RESULT full = s.Create("tiny.wav", true, &more);
  r.Expect(full == FMOD_ERR_MEMORY, "the 256th sound gives " + Text(full));
  r.Expect(more == FMOD_SOUND{}, "the 256th sound has no handle");
  if (sounds.empty()) return;
  r.Expect(FMOD_Sound_Release(sounds[100]) == FMOD_OK, "a release");
  r.Expect(FMOD_Sound_Release(sounds[100]) == FMOD_ERR_INVALID_HANDLE, "a second release");
  r.Expect(FMOD_Sound_SetMode(sounds[100], FMOD_LOOP_OFF) == FMOD_ERR_INVALID_HANDLE,
           "SetMode on a released sound");
  // With one entry free again, this creation can only succeed in that entry. The next check then
  // asks for a different handle, so that the released one stays refused although its entry is in
  // use again.
  r.Expect(s.Create("tiny.wav", false, &more) == FMOD_OK, "a sound made in the freed entry");
  r.Expect(more != sounds[100], "the freed entry's new sound has a new handle");
}

void SetModeAndPlayArguments(const std::string& folder, const Backend&, Report& r) {
  const Session s(folder, r);
  const FMOD_SOUND tone = s.Load("tone.wav");
  for (const std::uint32_t mode : {0u, 3u, 4u}) {
    r.Expect(FMOD_Sound_SetMode(tone, mode) == FMOD_ERR_INVALID_PARAM,
             "SetMode " + std::to_string(mode));
  }
  r.Expect(FMOD_Sound_SetMode(FMOD_SOUND{}, FMOD_LOOP_OFF) == FMOD_ERR_INVALID_HANDLE,
           "SetMode on 0");
  FMOD_CHANNEL channel{};
  struct Case {
    const char* What;
    std::int32_t Index;
    FMOD_SOUND Sound;
    bool NullChannel;
    FMOD_RESULT Expected;
  };
  // Index -3 is negative like the special values FREE and REUSE but is neither, and 16 is one past
  // the last channel. The sound never given is a real handle plus 0x100: its low byte is
  // unchanged, so a lookup by the low byte alone would wrongly accept it.
  const std::vector<Case> cases = {
      {"a null channel", FMOD_CHANNEL_FREE, tone, true, FMOD_ERR_INVALID_PARAM},
      {"channel index -3", -3, tone, false, FMOD_ERR_INVALID_PARAM},
      {"channel index 16", Channels, tone, false, FMOD_ERR_INVALID_PARAM},
      {"sound 0", FMOD_CHANNEL_FREE, FMOD_SOUND{}, false, FMOD_ERR_INVALID_HANDLE},
      {"a sound never given", FMOD_CHANNEL_FREE,
       FMOD_SOUND{static_cast<std::uint32_t>(tone) + 0x100}, false, FMOD_ERR_INVALID_HANDLE},
      {"channel index 15", Channels - 1, tone, false, FMOD_OK},
      {"channel index 0", 0, tone, false, FMOD_OK},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that the liveness check below judges this play and not the handle
    // of an earlier one.
    channel = FMOD_CHANNEL{};
    const FMOD_RESULT got =
        FMOD_System_PlaySound(s.System, c.Index, c.Sound, 0, c.NullChannel ? nullptr : &channel);
    r.Expect(got == c.Expected, std::string(c.What) + " gives " + Text(got));
    r.Expect(Live(channel) == (got == FMOD_OK),
             std::string(c.What) + ": a live channel only on success");
    if (c.Index >= 0 && got == FMOD_OK) {
      // The low byte of a channel handle is the channel's index plus one: index 0 gives 1, index
      // 15 gives 16. Real handles therefore differ from the null handle even on channel 0.
      r.Expect(
          (static_cast<std::uint32_t>(channel) & 0xFF) == static_cast<std::uint32_t>(c.Index) + 1,
          std::string(c.What) + " plays on that channel");
    }
  }
}

void ChannelCalls(const std::string& folder, const Backend& backend, Report& r) {
  const Session s(folder, r);
  // Looping, so the channel cannot play out and lose its handle while the calls below are still
  // being checked.
  const FMOD_CHANNEL channel = s.Play(s.Load("tone.wav", false, true));
  // The rate of tone.wav is 22,050 Hz; a backend that decodes to one fixed rate reports that rate
  // instead. The frequency limits further down scale with it.
  const float own = backend.DecodeRate != 0 ? static_cast<float>(backend.DecodeRate) : 22050.0f;
  float frequency = 0.0f;
  r.Expect(FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK && frequency == own,
           "a channel starts at its sound's own rate, not " + std::to_string(frequency));
  r.Expect(FMOD_Channel_GetFrequency(channel, nullptr) == FMOD_ERR_INVALID_PARAM,
           "GetFrequency(null)");
  // NaN compares false with everything, so clamping by comparison would let it pass. It has to be
  // refused, whereas the out-of-range numbers that follow are accepted.
  r.Expect(FMOD_Channel_SetPan(channel, NAN) == FMOD_ERR_INVALID_PARAM, "a NaN pan");
  r.Expect(FMOD_Channel_SetVolume(channel, NAN) == FMOD_ERR_INVALID_PARAM, "a NaN volume");
  r.Expect(FMOD_Channel_SetFrequency(channel, NAN) == FMOD_ERR_INVALID_PARAM, "a NaN frequency");
  for (const float pan : {-5.0f, -1.0f, 0.0f, 1.0f, 5.0f}) {
    r.Expect(FMOD_Channel_SetPan(channel, pan) == FMOD_OK, "pan " + std::to_string(pan));
  }
  for (const float volume : {-1.0f, 0.0f, 1.0f, 2.0f}) {
    r.Expect(FMOD_Channel_SetVolume(channel, volume) == FMOD_OK,
             "volume " + std::to_string(volume));
  }
  struct Case {
    float Set;
    float Get;  // Hz
  };
  // Clamped to 1/256 to 10 times the sound's own rate, and kept as set inside.
  for (const Case& c : {Case{11025.0f, 11025.0f}, Case{1.0e9f, own * 10.0f},
                        Case{1.0f, own / 256.0f}, Case{44100.0f, 44100.0f}}) {
    // At an own rate of 22,050 Hz, a request for 1.0e9 reads back as 220,500 and one for 1 as
    // 86.1328125. Both are exact in a float, as are the corresponding limits at 44,100 Hz, which
    // is why equality can be asked for.
    r.Expect(FMOD_Channel_SetFrequency(channel, c.Set) == FMOD_OK &&
                 FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK && frequency == c.Get,
             "frequency " + std::to_string(c.Set) + " reads back " + std::to_string(frequency));
  }
  r.Expect(FMOD_Channel_SetPaused(channel, 1) == FMOD_OK, "pause");
  r.Expect(FMOD_Channel_SetPaused(channel, 7) == FMOD_OK, "pause with any non-zero flag");
  r.Expect(FMOD_Channel_SetPaused(channel, 0) == FMOD_OK, "unpause");
  // Zero and negative frequencies are not clamped like the 1 Hz above: the call succeeds and the
  // channel is given up, so its handle is refused at once. PlayAfterManyStops relies on this as
  // its way of stopping a play.
  for (const float stop : {0.0f, -5.0f}) {
    const FMOD_CHANNEL stopped = s.Play(s.Load("tone.wav"));
    r.Expect(FMOD_Channel_SetFrequency(stopped, stop) == FMOD_OK,
             "frequency " + std::to_string(stop));
    r.Expect(!Live(stopped), "frequency " + std::to_string(stop) + " frees the channel");
  }
  // The null handle, a bare channel number with nothing above its low byte, and a handle whose low
  // byte names the channel playing now. The last shows that the bits above the low byte are
  // checked too.
  for (const FMOD_CHANNEL never : {FMOD_CHANNEL{}, FMOD_CHANNEL{1},
                                   FMOD_CHANNEL{static_cast<std::uint32_t>(channel) + 0x100}}) {
    const std::string what = "channel " + std::to_string(static_cast<std::uint32_t>(never));
    r.Expect(FMOD_Channel_SetPan(never, 0.0f) == FMOD_ERR_INVALID_HANDLE, what + " SetPan");
    r.Expect(FMOD_Channel_SetVolume(never, 1.0f) == FMOD_ERR_INVALID_HANDLE, what + " SetVolume");
    r.Expect(FMOD_Channel_GetFrequency(never, &frequency) == FMOD_ERR_INVALID_HANDLE,
             what + " GetFrequency");
    r.Expect(FMOD_Channel_SetFrequency(never, 1.0f) == FMOD_ERR_INVALID_HANDLE,
             what + " SetFrequency");
    r.Expect(FMOD_Channel_SetPaused(never, 0) == FMOD_ERR_INVALID_HANDLE, what + " SetPaused");
  }
}

// A one-shot's channel is refused once it has played out; a looping one's and a paused one's
// are not; releasing a sound or closing the system refuses every channel that played it.
void HandlesOutliveNothing(const std::string& folder, const Backend&, Report& r) {
  Session s(folder, r);
  const FMOD_CHANNEL blip = s.Play(s.Load("blip.wav"));
  const FMOD_CHANNEL looping = s.Play(s.Load("blip.wav", false, true));
  const FMOD_CHANNEL paused = s.Play(s.Load("blip.wav"), FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
  const FMOD_SOUND short_stream = s.Load("blip.wav", true);
  const FMOD_CHANNEL once = s.Play(short_stream);
  Wait(500);
  // The handles are looked at only after an Update, so a library that gives up finished channels
  // there has had its chance to do so.
  FMOD_System_Update(s.System);
  r.Expect(!Live(blip), "a one-shot sample that has played out");
  r.Expect(!Live(once), "a one-shot stream that has played out");
  r.Expect(Live(looping), "a looping sample plays on");
  r.Expect(Live(paused), "a paused one-shot stays");
  // Played on two channels, because the release must end both plays and not just the latest.
  const FMOD_SOUND hum = s.Load("long.wav");
  const FMOD_CHANNEL a = s.Play(hum);
  const FMOD_CHANNEL b = s.Play(hum);
  r.Expect(FMOD_Sound_Release(hum) == FMOD_OK, "release while playing");
  r.Expect(!Live(a) && !Live(b), "every channel of a released sound is refused");
  const FMOD_SOUND theme = s.Load("theme.wav", true, true);
  const FMOD_CHANNEL music = s.Play(theme);
  // The session's destructor closes the system again; that second Close is refused and its answer
  // ignored.
  r.Expect(FMOD_System_Close(s.System) == FMOD_OK, "Close");
  r.Expect(!Live(music) && !Live(looping), "Close refuses every channel");
  // The theme was never released by the case, so this shows that Close itself ends the sounds'
  // handles.
  r.Expect(FMOD_Sound_SetMode(theme, FMOD_LOOP_OFF) == FMOD_ERR_INVALID_HANDLE,
           "Close refuses every sound");
  r.Expect(FMOD_Sound_Release(theme) == FMOD_ERR_INVALID_HANDLE, "Release after Close");
}

void ChannelChoice(const std::string& folder, const Backend&, Report& r) {
  const Session s(folder, r);
  const FMOD_SOUND hum = s.Load("long.wav");
  const FMOD_SOUND theme = s.Load("theme.wav", true, true);
  // REUSE with a handle never given plays on a free channel; with a live one, on that channel.
  const FMOD_CHANNEL music = s.Play(theme, FMOD_CHANNEL_REUSE, FMOD_CHANNEL{1});
  r.Expect(Live(music), "REUSE of a handle never given plays");
  // The handle passed in stops being valid even though the channel number stays: the same low byte
  // now comes with a new handle, which is how a caller can tell the old play from the new one.
  const FMOD_CHANNEL again = s.Play(theme, FMOD_CHANNEL_REUSE, music);
  r.Expect(Live(again) && !Live(music), "REUSE takes the named channel for the new play");
  r.Expect((static_cast<std::uint32_t>(again) & 0xFF) == (static_cast<std::uint32_t>(music) & 0xFF),
           "REUSE keeps the channel");
  std::vector<FMOD_CHANNEL> effects;
  // One channel holds the music, so effects 0 to 14 fill the other 15, and effects 15 and 16 must
  // displace 0 and 1. The music started before all of them, so a choice by age alone would have
  // stopped it first.
  for (int i = 0; i < Channels + 1; ++i) effects.push_back(s.Play(hum));
  // The music and 15 effects fill the channels; the 16th and 17th take the two oldest effects.
  r.Expect(Live(again), "the music stays while effects yield");
  r.Expect(!Live(effects[0]) && !Live(effects[1]), "the two oldest effects yield");
  for (int i = 2; i < Channels + 1; ++i) {
    r.Expect(Live(effects[static_cast<std::size_t>(i)]), "effect " + std::to_string(i) + " plays");
  }
  // A channel number takes that channel, whatever plays there.
  effects.push_back(again);
  const FMOD_CHANNEL taken = s.Play(hum, 3);
  r.Expect(Live(taken), "channel 3 plays the new sound");
  for (const FMOD_CHANNEL c : effects) {
    // Index 3 shows as 4 in the low byte. More than one of the remembered handles may match,
    // because an effect that yielded and the one that replaced it share a channel number; both
    // must be refused by now.
    const bool onThree = (static_cast<std::uint32_t>(c) & 0xFF) == 4;
    if (onThree) r.Expect(!Live(c), "what played on channel 3 is refused");
  }
}

// Seconds since then, by the clock the waits are judged by.
double Since(std::chrono::steady_clock::time_point then) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
}

// A sound lasts its own length: a stream as it is fed, a paused sample held where it was. Both
// last 2 s; a check that a stalled machine has made too late to judge is left out.
void SoundsLastTheirLength(const std::string& folder, const Backend&, Report& r) {
  Session s(folder, r);
  const auto start = std::chrono::steady_clock::now();
  const FMOD_CHANNEL sample = s.Play(s.Load("long.wav"));
  const FMOD_CHANNEL stream = s.Play(s.Load("theme.wav", true));
  Wait(1200);
  // Read before the pause is asked for, so it is at most slightly less than what has really
  // elapsed. The time left to play and the decision whether the run can be judged both rest on it.
  const double pausedAt = Since(start);
  // The 0.2 s below the sample's length keeps a late wake-up from being counted as a failure: past
  // 1.8 s the sample may have ended before the pause reached it.
  const bool inTime = pausedAt < 1.8;
  const FMOD_RESULT paused = FMOD_Channel_SetPaused(sample, 1);
  if (inTime) r.Expect(paused == FMOD_OK, "the 2 s sample pauses at 1.2 s");
  Wait(300);
  if (inTime) r.Expect(Live(sample), "a paused sample stays");
  if (Since(start) < 1.8) r.Expect(Live(stream), "a 2 s stream plays on at 1.5 s");
  const auto resumed = std::chrono::steady_clock::now();
  FMOD_Channel_SetPaused(sample, 0);
  const double left = 2.0 - pausedAt;  // seconds of the sample still to play
  // Paused at 1.2 s, the sample has 0.8 s left and the wait is 1.5 s: long enough for the rest
  // plus a margin of 0.7 s, but short of the 2 s a restart would need. Counted from the start, the
  // stream has then had about 3 s, whenever the pause came.
  Wait(static_cast<int>(1000.0 * (left + 0.7)));
  FMOD_System_Update(s.System);
  // Started again from its beginning, it would play for 2 s more.
  if (inTime && Since(resumed) < 1.9) {
    r.Expect(!Live(sample), "the sample has played its last part from where it was paused");
  }
  r.Expect(!Live(stream), "the stream has played out");
}

// Playing a stream again stops it wherever else it played; a sample plays on many at once.
void StreamsPlayOnOneChannel(const std::string& folder, const Backend&, Report& r) {
  const Session s(folder, r);
  const FMOD_SOUND theme = s.Load("theme.wav", true, true);
  const FMOD_CHANNEL first = s.Play(theme);
  const FMOD_CHANNEL second = s.Play(theme);
  // Both plays ask for a free channel, so the first is not displaced for want of room: the stream
  // itself has moved.
  r.Expect(Live(second) && !Live(first), "a stream played again leaves its old channel");
  const FMOD_SOUND hum = s.Load("long.wav");
  const FMOD_CHANNEL a = s.Play(hum);
  const FMOD_CHANNEL b = s.Play(hum);
  r.Expect(Live(a) && Live(b), "a sample plays on two channels at once");
}

// A stream whose file is emptied while it plays: where its decoder must read the file again to
// start over, playing it again is refused with FMOD_ERR_FORMAT and changes nothing, neither the
// stream's own channel nor the one asked for. A backend that starts over from what it holds plays
// it again as ever; one that cannot tell beforehand may refuse it too, and changes nothing then.
void FailedRewindChangesNothing(const std::string& folder, const Backend& backend, Report& r) {
  const Session s(folder, r);
  const char* fixture = backend.Unrewindable != nullptr ? backend.Unrewindable : "theme.wav";
  // A copy is emptied because other cases load the same fixture from this folder.
  const std::string copy = std::string("emptied-") + fixture;
  std::error_code failed;
  std::filesystem::copy_file(s.Path(fixture), s.Path(copy),
                             std::filesystem::copy_options::overwrite_existing, failed);
  if (!r.Expect(!failed, "the stream's file is copied")) return;
  const FMOD_SOUND stream = s.Load(copy, true, true);
  const FMOD_SOUND hum = s.Load("long.wav");
  // Fixed channels 0 and 1 let the play below ask for the one the effect holds, so success must
  // end two plays and a refusal must spare both.
  const FMOD_CHANNEL music = s.Play(stream, 0);
  const FMOD_CHANNEL effect = s.Play(hum, 1);
  // A machine that will not change a file held open leaves it whole, and the stream rewinds.
  std::filesystem::resize_file(s.Path(copy), 0, failed);
  // A refusal is demanded only if the backend has a file it cannot rewind and the file really was
  // emptied. A failed resize is not an error here; it only changes which outcome is expected.
  const bool refused = backend.Unrewindable != nullptr && !failed;
  // Starts out as the effect's handle, so that a refused play which still wrote something can be
  // noticed.
  FMOD_CHANNEL again = effect;
  const FMOD_RESULT got = FMOD_System_PlaySound(s.System, 1, stream, 0, &again);
  // A refusal that was not demanded is also let in here, but then has to keep the same promise: no
  // handle written and both plays still going.
  if (refused || got == FMOD_ERR_FORMAT) {
    r.Expect(got == FMOD_ERR_FORMAT, "a stream that cannot start over gives " + Text(got));
    r.Expect(again == effect, "and writes no handle");
    r.Expect(Live(music), "the stream plays on where it played");
    r.Expect(Live(effect), "what played on the channel asked for plays on");
  } else {
    r.Expect(got == FMOD_OK, "a stream that starts over from what it holds gives " + Text(got));
    r.Expect(Live(again) && !Live(music) && !Live(effect),
             "it plays on the channel asked for, and there only");
  }
}

// A system closed and started again plays streams and samples made after it.
void PlaysAfterASecondInit(const std::string& folder, const Backend&, Report& r) {
  Session s(folder, r);
  // The theme is left looping when the system is closed, so the second Init follows a stream cut
  // off in the middle.
  s.Play(s.Load("theme.wav", true, true));
  r.Expect(FMOD_System_Close(s.System) == FMOD_OK, "Close");
  r.Expect(FMOD_System_Init(s.System, Channels, FMOD_INIT_NORMAL, nullptr) == FMOD_OK,
           "a second Init");
  const FMOD_CHANNEL music = s.Play(s.Load("short-stream.wav", true, false));
  // The stream lasts 0.2 s: at 0.1 s it must still play, and after the further 0.4 s it must have
  // ended.
  Wait(100);
  r.Expect(Live(music), "a stream plays after a second Init");
  Wait(400);
  FMOD_System_Update(s.System);
  r.Expect(!Live(music), "and ends after its 0.2 s");
}

// ---- The heard cases ----

// A session for playing: failures are judged from what is heard.
struct Player {
  // Must stay declared before the session: members are built in this order and destroyed in
  // reverse, and the session's constructor already writes to this report. A copied Player would
  // still point at the original's report.
  Report Ignored;
  Session S;
  explicit Player(const std::string& folder) : S(folder, Ignored) {}
};

// Seconds from frame to frame at the capture's rate.
double Seconds(const Capture& heard, std::size_t frames) {
  return static_cast<double>(frames) / heard.Rate;
}

// The stretches where either side is heard, joined across silences shorter than a tenth of a
// second: the machine's output may drop a block, and the cases leave longer pauses between
// their sounds.
std::vector<Run> EitherSide(const Capture& heard) {
  // Samples are interleaved left, right. The left sample of each frame takes the larger of the two
  // magnitudes, so a sound on the right alone shows there as well; the right sample keeps its
  // value. This is done on a copy, since the judges still compare the real sides afterwards.
  Capture loudest = heard;
  for (std::size_t i = 0; i < heard.Frames(); ++i) {
    loudest.Samples[2 * i] =
        std::max(std::fabs(heard.Samples[2 * i]), std::fabs(heard.Samples[2 * i + 1]));
  }
  return soundtest::AudibleRuns(loudest, Loud, Bridge);
}

// The root mean square of one side over frames [first, first + count).
double Rms(const Capture& heard, std::size_t first, std::size_t count, int side) {
  // A window that runs past the end of the capture is averaged over the frames it does have, and
  // an empty one gives 0. A steady sine with peak A comes out at about 0.707 * A, so the level
  // limits in the judges are well below the peaks they allow.
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = first; i < first + count && i < heard.Frames(); ++i, ++n) {
    const double v = heard.Samples[2 * i + static_cast<std::size_t>(side)];
    sum += v * v;
  }
  return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

// The frequency of one side over frames [first, first + count), from its rising zero crossings.
double Frequency(const Capture& heard, std::size_t first, std::size_t count, int side) {
  // The chosen side is copied to both sides of a new capture, so the measurement cannot be
  // affected by what the other side holds. The window is cut off at the end of the capture.
  Capture one;
  one.Rate = heard.Rate;
  for (std::size_t i = first; i < first + count && i < heard.Frames(); ++i) {
    const float v = heard.Samples[2 * i + static_cast<std::size_t>(side)];
    one.Samples.insert(one.Samples.end(), {v, v});
  }
  return soundtest::MeasureFrequency(one, Run{0, one.Frames()});
}

// The inverse of Seconds, rounded down: 0.05 s at 44,100 Hz is 2,205 frames.
std::size_t Frames(const Capture& heard, double seconds) {
  return static_cast<std::size_t>(seconds * heard.Rate);
}

// A stream started paused is silent until it is unpaused: a short marker plays at once, the
// stream 0.4 s later.
void PlayPausedStream(const std::string& folder, const Backend&) {
  Player p(folder);
  const FMOD_CHANNEL music =
      p.S.Play(p.S.Load("loop.wav", true, true), FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
  Wait(100);
  p.S.Play(p.S.Load("marker.wav"));
  Wait(400);
  // The stream has been paused for about 0.5 s by now. The marker came 0.1 s in, which puts the
  // stream 0.4 s after it and leaves a silence of 0.3 s, long enough for two separate runs.
  FMOD_Channel_SetPaused(music, 0);
  // Returning destroys the player, which closes the system and cuts the sound off, so this wait
  // sets how much can be heard. The judge asks for more than 0.4 s of it.
  Wait(500);
}

void JudgePausedStream(const Capture& heard, const Backend&, Report& r) {
  const auto runs = EitherSide(heard);
  // A stream that sounded while paused would bridge the silence around the marker, and the count
  // would no longer be two.
  if (!r.Expect(runs.size() == 2, std::to_string(runs.size()) + " stretches, not 2")) return;
  r.Expect(std::fabs(Seconds(heard, runs[0].Count) - 0.1) < 0.01,
           "the marker alone is heard first, for " + std::to_string(Seconds(heard, runs[0].Count)) +
               " s");
  r.Expect(std::fabs(Frequency(heard, runs[0].First, runs[0].Count, 0) - 500.0) < 10.0,
           "the marker is at 500 Hz");
  const double after = Seconds(heard, runs[1].First - runs[0].First);
  // The limits are wide, 0.3 to 0.6 s, because both the waits and the start of a play may come
  // late.
  r.Expect(after > 0.3 && after < 0.6,
           "the stream starts 0.4 s after the marker, not " + std::to_string(after));
  r.Expect(Seconds(heard, runs[1].Count) > 0.4, "the stream plays on once unpaused");
}

// Playing a stream again starts it from its beginning, on the new channel only: it plays on
// the left, and 0.5 s in, again on the right.
void PlayStreamAgain(const std::string& folder, const Backend&) {
  Player p(folder);
  const FMOD_SOUND rising = p.S.Load("rising.wav", true);
  // Started paused and panned first, so that no part of it is heard in the centre; the judge
  // relies on the right side being quiet until the second play.
  const FMOD_CHANNEL left = p.S.Play(rising, FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
  FMOD_Channel_SetPan(left, -1.0f);
  FMOD_Channel_SetPaused(left, 0);
  Wait(500);
  const FMOD_CHANNEL right = p.S.Play(rising, FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
  FMOD_Channel_SetPan(right, 1.0f);
  FMOD_Channel_SetPaused(right, 0);
  Wait(1300);
}

void JudgeStreamAgain(const Capture& heard, const Backend&, Report& r) {
  std::size_t start = 0;  // the first frame heard on the right
  while (start < heard.Frames() && std::fabs(heard.Samples[2 * start + 1]) <= 0.05f) ++start;
  // Later windows are counted from this frame, so without a second play there is nothing to
  // measure.
  if (!r.Expect(start < heard.Frames(), "the second play is heard on the right")) return;
  // The first 0.03 s are left out so that the onset does not disturb the measurement.
  const std::size_t early = Frames(heard, 0.03);
  const std::size_t piece = Frames(heard, 0.2);
  // Measured from 0.03 to 0.23 s into the second play, where the file is at 500 Hz. Had the stream
  // carried on from where the first play had got to, about 0.5 s in, it would be near its 1500 Hz
  // part instead.
  const double first = Frequency(heard, start + early, piece, 1);
  r.Expect(std::fabs(first - 500.0) < 15.0,
           "the second play starts from the beginning, at 500 Hz, not " + std::to_string(first));
  // From 0.45 to 0.65 s into the play, by when the file has changed to 1500 Hz.
  const double later = Frequency(heard, start + Frames(heard, 0.45), piece, 1);
  r.Expect(std::fabs(later - 1500.0) < 30.0,
           "and goes on to 1500 Hz, not " + std::to_string(later));
  const double right = Rms(heard, start + early, Frames(heard, 0.8), 1);
  const double left = Rms(heard, start + early, Frames(heard, 0.8), 0);
  r.Expect(left < 0.1 * right, "the first channel is silent once the stream plays again (left " +
                                   std::to_string(left) + ", right " + std::to_string(right) + ")");
  // Looks from 0.3 to 0.05 s before the second play. The first one had by then been going for some
  // 0.5 s, so the window lies inside it. Without this check, a first play that was never heard
  // would pass as silenced.
  const double before = Rms(heard, start - Frames(heard, 0.3), Frames(heard, 0.25), 0);
  r.Expect(before > 0.1, "the first play was heard on the left");
}

// Streams play after Close and a second Init, as they did before.
void PlayAfterSecondInit(const std::string& folder, const Backend&) {
  Player p(folder);
  p.S.Play(p.S.Load("loop.wav", true, true));
  Wait(200);
  // Closed while the first stream still loops. The same system handle is then started again,
  // without choosing the speaker mode anew.
  FMOD_System_Close(p.S.System);
  FMOD_System_Init(p.S.System, Channels, FMOD_INIT_NORMAL, nullptr);
  p.S.Play(p.S.Load("loop.wav", true, true));
  Wait(1000);
}

void JudgeAfterSecondInit(const Capture& heard, const Backend&, Report& r) {
  const auto runs = EitherSide(heard);
  if (!r.Expect(!runs.empty(), "something is heard")) return;
  // The last run is taken and no count is asked for, because the gap between the two streams may
  // be shorter than Bridge and leave just one run.
  const Run& last = runs.back();
  r.Expect(Seconds(heard, last.Count) > 0.8, "the stream after the second Init plays on, for " +
                                                 std::to_string(Seconds(heard, last.Count)) + " s");
  // Its last half second: what came before the Close may be joined to its start.
  const std::size_t tail = Frames(heard, 0.5);
  // Keeps the unsigned subtraction below from wrapping. A run this short has already failed the
  // 0.8 s check, so nothing is lost by stopping.
  if (last.Count <= tail) return;
  const double hz = Frequency(heard, last.First + last.Count - tail, tail, 0);
  r.Expect(std::fabs(hz - 1000.0) < 10.0, "at 1 kHz, not " + std::to_string(hz));
}

// A mono effect panned to -1 is heard on the left only, to 1 on the right only, and at 0 alike
// on both sides.
constexpr float Pans[] = {-1.0f, 0.0f, 1.0f};

void PlayPans(const std::string& folder, const Backend&) {
  Player p(folder);
  const FMOD_SOUND tone = p.S.Load("pan.wav");
  for (const float pan : Pans) {
    const FMOD_CHANNEL channel = p.S.Play(tone, FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
    FMOD_Channel_SetPan(channel, pan);
    FMOD_Channel_SetPaused(channel, 0);
    // The tone lasts 0.3 s, so 0.2 s of silence follows each play, twice what is needed to keep
    // the three runs apart.
    Wait(500);
  }
}

void JudgePans(const Capture& heard, const Backend&, Report& r) {
  const auto runs = EitherSide(heard);
  if (!r.Expect(runs.size() == 3, std::to_string(runs.size()) + " stretches, not 3")) return;
  for (std::size_t i = 0; i < 3; ++i) {
    // The window from 0.05 to 0.25 s stays clear of both ends of the 0.3 s tone. Runs and Pans are
    // matched by position, so the order of the plays matters.
    const std::size_t first = runs[i].First + Frames(heard, 0.05);
    const std::size_t count = Frames(heard, 0.2);
    const double left = Rms(heard, first, count, 0);
    const double right = Rms(heard, first, count, 1);
    const std::string what = "pan " + std::to_string(Pans[i]) + ": left " + std::to_string(left) +
                             ", right " + std::to_string(right);
    if (Pans[i] < 0.0f) r.Expect(left > 0.2 && right < 0.05 * left, what);
    if (Pans[i] > 0.0f) r.Expect(right > 0.2 && left < 0.05 * right, what);
    // The level asked for is only half of that for the outer pans, so a mixer that lowers each
    // side at the centre still passes. The two sides must agree within 2 percent.
    if (Pans[i] == 0.0f) r.Expect(left > 0.1 && std::fabs(right / left - 1.0) < 0.02, what);
  }
}

// However many plays were stopped before they ended, the next one is heard: a mixer that keeps
// what it stopped would run out of voices.
void PlayAfterManyStops(const std::string& folder, const Backend&) {
  Player p(folder);
  const FMOD_SOUND hum = p.S.Load("long.wav");
  for (int i = 0; i < 100; ++i) {
    const FMOD_CHANNEL channel = p.S.Play(hum, FMOD_CHANNEL_FREE, FMOD_CHANNEL{}, 1);
    // Frequency 0 gives up the channel, so 100 rounds never need more than one of the 16 channels
    // at a time. Each play is still paused then, which keeps the rounds out of the capture.
    FMOD_Channel_SetFrequency(channel, 0.0f);
  }
  Wait(100);
  p.S.Play(p.S.Load("pan.wav"));
  Wait(500);
}

void JudgeAfterManyStops(const Capture& heard, const Backend&, Report& r) {
  const auto runs = EitherSide(heard);
  // One run only: a second would mean that one of the stopped plays was heard.
  if (!r.Expect(runs.size() == 1, std::to_string(runs.size()) + " stretches, not 1")) return;
  r.Expect(std::fabs(Seconds(heard, runs[0].Count) - 0.3) < 0.015, "the last play lasts 0.3 s");
  r.Expect(std::fabs(Frequency(heard, runs[0].First, runs[0].Count, 0) - 1000.0) < 10.0,
           "the last play is the 1 kHz tone");
}

// Every encoding heard: each fixture as a sample, 0.3 s of 1 kHz, 0.45 s apart.
void PlayEncodings(const std::string& folder, const Backend& backend) {
  Player p(folder);
  for (const Fixture& f : Encodings()) {
    if (SkipReason(backend, f.Encoding) != nullptr) continue;
    p.S.Play(p.S.Load(f.Name));
    // The tones last 0.3 s or a little less, which leaves at least 0.15 s of silence between them,
    // more than Bridge.
    Wait(450);
  }
}

void JudgeEncodings(const Capture& heard, const Backend& backend, Report& r) {
  // Built with the same filter and in the same order as PlayEncodings, since run i is taken to be
  // played[i]. The two loops must be changed together.
  std::vector<const Fixture*> played;
  for (const Fixture& f : Encodings()) {
    if (SkipReason(backend, f.Encoding) == nullptr) played.push_back(&f);
  }
  const auto runs = EitherSide(heard);
  // With one tone missing or split, the remaining runs would be compared with the wrong fixtures,
  // so the case ends here.
  if (!r.Expect(runs.size() == played.size(), std::to_string(runs.size()) + " tones heard, not " +
                                                  std::to_string(played.size()))) {
    return;
  }
  // Each side's level beside that of the 16-bit PCM file with as many channels.
  double reference[2] = {0.0, 0.0};
  std::vector<double> levels;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Fixture& f = *played[i];
    const std::string name = f.Name;
    const double seconds = Seconds(heard, runs[i].Count);
    const double expected = static_cast<double>(f.Frames) / f.Rate;
    // An MP3 may carry a few milliseconds of its encoder's padding.
    r.Expect(std::fabs(seconds - expected) < 0.015,
             name + " lasts " + std::to_string(seconds) + " s, not " + std::to_string(expected));
    for (int side = 0; side < 2; ++side) {
      const double hz = Frequency(heard, runs[i].First, runs[i].Count, side);
      r.Expect(std::fabs(hz - 1000.0) < 10.0,
               name + " side " + std::to_string(side) + " at " + std::to_string(hz) + " Hz");
    }
    // The level is taken from the left side only, from 0.05 to 0.2 s into the tone, clear of both
    // ends.
    levels.push_back(Rms(heard, runs[i].First + Frames(heard, 0.05), Frames(heard, 0.15), 0));
    // In the fixture table Wav16 is mono and Wav24 is stereo, so the first fills reference[0] and
    // the second reference[1]. A further fixture of either encoding would overwrite one of them.
    if (f.Encoding == Encoding::Wav16 || f.Encoding == Encoding::Wav24) {
      reference[f.Channels - 1] = levels.back();
    }
  }
  // A second pass, because a file may be played before its reference: the 8-bit one comes ahead of
  // the 16-bit one.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const double expected = reference[played[i]->Channels - 1];
    // Requiring a reference above 0.1 makes the comparison fail if the reference itself was silent
    // or missing. Levels may differ from it by 5 percent.
    r.Expect(expected > 0.1 && std::fabs(levels[i] - expected) < 0.05 * expected,
             std::string(played[i]->Name) + " at a level of " + std::to_string(levels[i]) +
                 ", not " + std::to_string(expected));
  }
}

}  // namespace

// Gives null for an unknown name. Otherwise the pointer is into a static table and stays valid.
const Backend* FindBackend(const std::string& name) {
  for (const Backend& b : Backends()) {
    if (name == b.Name) return &b;
  }
  return nullptr;
}

// Null means that the backend has to decode the encoding. The callers use the result both as that
// test and as the text to print.
const char* SkipReason(const Backend& backend, Encoding encoding) {
  for (const Skip& skip : backend.Skips) {
    if (skip.Encoding == encoding) return skip.Reason;
  }
  return nullptr;
}

// A skipped encoding is still tried: it must be refused with FMOD_ERR_FORMAT both as a sample and
// as a stream, so a backend that starts to decode it fails here until its skip is removed.
void DecodeEncoding(const std::string& folder, const Backend& backend, const Fixture& f,
                    Report& r) {
  const Session s(folder, r);
  const char* skip = SkipReason(backend, f.Encoding);
  for (const bool stream : {false, true}) {
    FMOD_SOUND sound{};
    const FMOD_RESULT made = s.Create(f.Name, stream, &sound);
    const std::string what = std::string(f.Name) + (stream ? " as a stream" : " as a sample");
    if (skip != nullptr) {
      r.Expect(made == FMOD_ERR_FORMAT, what + " is refused where " + skip);
      continue;
    }
    if (!r.Expect(made == FMOD_OK, what + " loads (" + Text(made) + ")")) continue;
    FMOD_CHANNEL channel{};
    float frequency = 0.0f;
    // Started paused, because only the channel's rate is wanted; releasing the sound below ends
    // the play.
    r.Expect(FMOD_System_PlaySound(s.System, FMOD_CHANNEL_FREE, sound, 1, &channel) == FMOD_OK &&
                 FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK,
             what + " plays");
    // For a 22,050 Hz file this is 44,100 with the web backend and 22,050 where DecodeRate is 0.
    const float rate = static_cast<float>(backend.DecodeRate != 0 ? backend.DecodeRate : f.Rate);
    r.Expect(frequency == rate, what + " plays at " + std::to_string(frequency) + " Hz");
    FMOD_Sound_Release(sound);
  }
}

// Each case makes its own system and releases it before returning. As only one system can exist at
// a time, the cases have to run one after another.
const std::vector<CallCase>& CallCases() {
  static const std::vector<CallCase> table = {
      {"SystemLifecycle", SystemLifecycle},
      {"CreateArguments", CreateArguments},
      {"SoundTableLimit", SoundTableLimit},
      {"SetModeAndPlayArguments", SetModeAndPlayArguments},
      {"ChannelCalls", ChannelCalls},
      {"HandlesOutliveNothing", HandlesOutliveNothing},
      {"ChannelChoice", ChannelChoice},
      {"SoundsLastTheirLength", SoundsLastTheirLength},
      {"StreamsPlayOnOneChannel", StreamsPlayOnOneChannel},
      {"PlaysAfterASecondInit", PlaysAfterASecondInit},
      {"FailedRewindChangesNothing", FailedRewindChangesNothing},
  };
  return table;
}

// Each row pairs a function that plays with one that judges the capture of that play. The playing
// one gets no report and drops its failures, so a sound that did not load shows up only as
// something not heard.
const std::vector<HeardCase>& HeardCases() {
  static const std::vector<HeardCase> table = {
      {"PausedStreamIsSilentUntilUnpaused", PlayPausedStream, JudgePausedStream},
      {"StreamPlayedAgainStartsOverOnTheNewChannelOnly", PlayStreamAgain, JudgeStreamAgain},
      {"StreamsPlayAfterCloseAndASecondInit", PlayAfterSecondInit, JudgeAfterSecondInit},
      {"MonoPanGoesToOneSide", PlayPans, JudgePans},
      {"APlayAfterManyStopsIsHeard", PlayAfterManyStops, JudgeAfterManyStops},
      {"EveryEncodingIsHeard", PlayEncodings, JudgeEncodings},
  };
  return table;
}

int RunCallCases(const std::string& folder, const Backend& backend) {
  int failures = 0;
  // Counts failed checks, not failed cases, so one case can add several. A case with failures
  // prints neither "ok" nor "skipped".
  const auto print = [&failures](const std::string& name, const Report& r, const char* skip) {
    for (const std::string& failure : r.Failures) {
      std::printf("FAILED %s: %s\n", name.c_str(), failure.c_str());
      ++failures;
    }
    if (!r.Failures.empty()) return;
    if (skip != nullptr) {
      std::printf("skipped %s: %s\n", name.c_str(), skip);
    } else {
      std::printf("ok %s\n", name.c_str());
    }
  };
  for (const CallCase& c : CallCases()) {
    Report r;
    c.Run(folder, backend, r);
    print(c.Name, r, nullptr);
  }
  for (const Fixture& f : Encodings()) {
    Report r;
    DecodeEncoding(folder, backend, f, r);
    // The skip is passed along only as a label: "skipped" is printed if the refusals were as
    // expected, and otherwise the failures are.
    print(f.Name, r, SkipReason(backend, f.Encoding));
  }
  // Printed text may still be buffered, above all when it goes to a pipe; this pushes it out
  // before the caller acts on the count.
  std::fflush(stdout);
  return failures;
}

// GoogleTest finds these PrintTo functions by argument-dependent lookup, so they must stay in the
// namespace of the types they print. They make a parameterised test show the case's name instead
// of the object's bytes.
void PrintTo(const CallCase& c, std::ostream* out) { *out << c.Name; }
void PrintTo(const Fixture& f, std::ostream* out) { *out << f.Name; }
void PrintTo(const HeardCase& c, std::ostream* out) { *out << c.Name; }

// Null if no case has this name, as with FindBackend; the caller has to check.
const HeardCase* FindHeardCase(const std::string& name) {
  for (const HeardCase& c : HeardCases()) {
    if (name == c.Name) return &c;
  }
  return nullptr;
}

}  // namespace contract
