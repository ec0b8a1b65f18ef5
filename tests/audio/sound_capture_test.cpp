// The real sound library, heard: OpenAL Soft's wave writer records the mix into this process's
// own temporary folder, and the tests measure what a player would hear.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/mAudio.h"
#include "platform/sound.h"
#include "tests/support/sound_files.h"

namespace {

using namespace snd;
using soundtest::Capture;
using soundtest::Run;

std::string Folder;
std::string CapturePath;

class WaveWriter : public ::testing::Environment {
 public:
  void SetUp() override {
    Folder = soundtest::MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    CapturePath = Folder + "/mix.wav";
    soundtest::UseWaveWriter(Folder, CapturePath);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
};
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new WaveWriter);

constexpr float Loud = 0.01f;     // a sample above this is heard
constexpr std::size_t Gap = 441;  // frames: a silence this short does not split a run

void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string Tone(const std::string& name, float frequency, float seconds, int rate = 44100,
                 int channels = 1) {
  const std::string path = Folder + "/" + name;
  EXPECT_TRUE(soundtest::WriteTone(path, frequency, seconds, rate, channels));
  return path;
}

double Seconds(const Capture& capture, const Run& run) {
  return static_cast<double>(run.Count) / capture.Rate;
}

// How long a sound was heard in all, and how long the capture had been silent when it ended,
// in seconds. A stream that stops leaves the end silent; the mixer of a busy machine, which
// catches up in bursts, may leave a short gap, which is no stop.
struct Spread {
  double Audible = 0.0;
  double QuietAtEnd = 0.0;
};
Spread SpreadOf(const Capture& capture, const std::vector<Run>& runs) {
  Spread spread;
  for (const Run& run : runs) spread.Audible += Seconds(capture, run);
  const std::size_t end = runs.empty() ? 0 : runs.back().First + runs.back().Count;
  spread.QuietAtEnd = static_cast<double>(capture.Frames() - end) / capture.Rate;
  return spread;
}

// Watches a FIFO that nobody writes to: after a grace period, it keeps opening it for writing
// without waiting, which only succeeds while someone has it open to read, and so also frees a
// reader stuck in open(). Stop says how often that happened.
class FifoWatch {
 public:
  FifoWatch(std::string path, std::chrono::milliseconds grace)
      : Path(std::move(path)), Grace(grace), Thread([this] { Watch(); }) {}
  ~FifoWatch() { Stop(); }
  int Stop() {
    {
      std::lock_guard<std::mutex> hold(Lock);
      Done = true;
    }
    Wake.notify_all();
    if (Thread.joinable()) Thread.join();
    return Readers;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(Lock);
    if (Wake.wait_for(hold, Grace, [this] { return Done; })) return;
    while (!Wake.wait_for(hold, std::chrono::milliseconds(5), [this] { return Done; })) {
      const int fd = open(Path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++Readers;
        close(fd);
      }
    }
  }
  std::string Path;
  std::chrono::milliseconds Grace;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  int Readers = 0;
  std::thread Thread;  // last, so that it starts once the rest is ready
};

// The whole sound bank as the game drives it, ending in a capture of what was heard.
class Heard : public ::testing::Test {
 protected:
  void SetUp() override {
    mAudio::Sounds.fill(FMOD_SOUND{});
    mAudio::InitAudio();
  }
  Capture Stop() {
    mAudio::ShutdownAudio();
    return soundtest::ReadCapture(CapturePath);
  }
  // A 0.2 s beep of 1 kHz played as it is, then once more as given; the capture of both.
  Capture TwoBeeps(float volume, float pitchFactor) {
    mAudio::LoadSound(Tone("beep.wav", 1000.0f, 0.2f), 1, true, false);
    mAudio::PlayEffect(1, 0.0f, 1.0f, 1.0f);
    Wait(450);  // room to spare for a mixer that falls behind on a busy machine
    mAudio::PlayEffect(1, 0.0f, volume, pitchFactor);
    Wait(500);
    return Stop();
  }
};

TEST_F(Heard, HalfPitchPlaysAnOctaveLowerForTwiceAsLong) {
  const Capture heard = TwoBeeps(1.0f, 0.5f);
  const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(soundtest::MeasureFrequency(heard, runs[0]), 1000.0, 10.0);
  EXPECT_NEAR(soundtest::MeasureFrequency(heard, runs[1]), 500.0, 5.0);
  EXPECT_NEAR(Seconds(heard, runs[0]), 0.2, 0.004);
  EXPECT_NEAR(Seconds(heard, runs[1]) / Seconds(heard, runs[0]), 2.0, 0.02);
}

TEST_F(Heard, VolumeScalesTheToneAndTheCentrePanFeedsBothSidesAlike) {
  const Capture heard = TwoBeeps(0.4f, 1.0f);
  const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
  ASSERT_EQ(runs.size(), 2u);
  for (int side = 0; side < 2; ++side) {
    const double full = soundtest::MeasureRms(heard, runs[0], side);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(soundtest::MeasureRms(heard, runs[1], side) / full, 0.4, 0.004) << "side " << side;
  }
  EXPECT_NEAR(soundtest::MeasureRms(heard, runs[0], 1) / soundtest::MeasureRms(heard, runs[0], 0),
              1.0, 0.01);
}

// A tone of whole cycles loops without a seam: no silence, and every period the same length.
TEST_F(Heard, ALoopingStreamPlaysOnAcrossItsEndWithoutAGap) {
  // 0.25 s of 1 kHz at 44.1 kHz is exactly 250 cycles, so the end meets the start.
  mAudio::LoadSound(Tone("theme.wav", 1000.0f, 0.25f), 0, false, true);
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(1100);  // more than four times round, with no call at all
  const Capture heard = Stop();
  const auto runs = soundtest::AudibleRuns(heard, Loud, 3);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GT(Seconds(heard, runs[0]), 1.0);

  double peak = 0.0;
  for (std::size_t i = runs[0].First; i < runs[0].First + runs[0].Count; ++i) {
    peak = std::max(peak, static_cast<double>(std::fabs(heard.Samples[2 * i])));
  }
  const double steepest = peak * 2.0 * M_PI * 1000.0 / heard.Rate;  // per frame
  double previousCrossing = -1.0;
  std::size_t periods = 0;
  for (std::size_t i = runs[0].First + 1; i < runs[0].First + runs[0].Count; ++i) {
    const float a = heard.Samples[2 * (i - 1)];
    const float b = heard.Samples[2 * i];
    ASSERT_LE(std::fabs(b - a), steepest * 1.05) << "a jump at frame " << i;
    if (a < 0.0f && b >= 0.0f) {
      const double at = static_cast<double>(i - 1) + a / static_cast<double>(a - b);
      if (previousCrossing >= 0.0) {
        ASSERT_NEAR(at - previousCrossing, 44.1, 0.2) << "a bent period at frame " << i;
        ++periods;
      }
      previousCrossing = at;
    }
  }
  EXPECT_GT(periods, 1000u);
}

TEST_F(Heard, AStereoMp3StreamLoopsByItselfOnBothSides) {
  mAudio::LoadSound(Tone("theme.mp3", 1000.0f, 0.3f, 44100, 2), 0, false, true);
  ASSERT_NE(mAudio::Sounds[0], FMOD_SOUND{});
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(1100);
  const Capture heard = Stop();
  // The decoder drops the encoder's padding, so the loop joins without a silence.
  const auto runs = soundtest::AudibleRuns(heard, Loud, 3);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GT(Seconds(heard, runs[0]), 1.0);
  EXPECT_NEAR(soundtest::MeasureFrequency(heard, runs[0]), 1000.0, 10.0);
  // A stereo file goes to the speakers as it is: each side at the file's own level.
  EXPECT_NEAR(soundtest::MeasureRms(heard, runs[0], 0), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(soundtest::MeasureRms(heard, runs[0], 1), 0.5 / std::sqrt(2.0), 0.02);
}

TEST_F(Heard, AnMp3SampleIsDecodedWhole) {
  mAudio::LoadSound(Tone("kill.mp3", 1000.0f, 0.5f), 2, true, false);
  ASSERT_NE(mAudio::Sounds[2], FMOD_SOUND{});
  mAudio::PlayEffect(2, 0.0f, 1.0f, 1.0f);
  Wait(700);
  const Capture heard = Stop();
  const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(Seconds(heard, runs[0]), 0.5, 0.03);
  EXPECT_NEAR(soundtest::MeasureFrequency(heard, runs[0]), 1000.0, 10.0);
}

// The game's theme over a whole loop and more, as the game plays it: never a run of exact
// silence (the theme has no sample that is exactly 0), and the loop as long as the file, so
// that the stream is fed in time and read neither short nor twice.
TEST_F(Heard, TheGamesThemePlaysSteadilyOverAWholeLoop) {
  const std::vector<float> theme = soundtest::ReadSound(VEXMOOR_THEME);
  ASSERT_FALSE(theme.empty());
  mAudio::LoadSound(VEXMOOR_THEME, 0, false, true);
  ASSERT_NE(mAudio::Sounds[0], FMOD_SOUND{});
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(static_cast<int>(1000.0 * static_cast<double>(theme.size() / 2) / 44100.0) + 3000);
  const soundtest::Steadiness s = soundtest::MeasureSteadiness(Stop(), theme, Loud);
  EXPECT_TRUE(s.Found) << soundtest::Describe(s);
  EXPECT_EQ(s.Gaps, 0) << soundtest::Describe(s);
  EXPECT_LE(std::fabs(s.PeriodErrorMs), 20.0) << soundtest::Describe(s);
}

// A decoder that cannot seek starts again from the file it already has open, never from the
// path, which may by then name something else: here a FIFO that nobody writes to.
TEST_F(Heard, ALoopingStreamThatCannotSeekGoesOnFromTheFileItHasOpen) {
  const std::string theme = Folder + "/unseekable.wav";
  std::vector<float> tone(4800);  // 0.6 s at 8 kHz: longer than a stream buffer
  for (std::size_t i = 0; i < tone.size(); ++i) {
    const double t = static_cast<double>(i) / 8000.0;
    tone[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 500.0 * t));
  }
  ASSERT_TRUE(soundtest::WriteSound(theme, tone, 8000, 1, soundtest::Encoding::WavGsm));
  mAudio::LoadSound(theme, 0, false, true);
  ASSERT_NE(mAudio::Sounds[0], FMOD_SOUND{});
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  ASSERT_TRUE(std::filesystem::remove(theme));
  ASSERT_EQ(mkfifo(theme.c_str(), 0600), 0);
  FifoWatch watch(theme, std::chrono::milliseconds(0));
  Wait(1600);  // past its end twice
  EXPECT_EQ(watch.Stop(), 0) << "the stream's file was opened again by its path";
  const Capture heard = Stop();
  const Spread spread = SpreadOf(heard, soundtest::AudibleRuns(heard, Loud, Gap));
  EXPECT_GT(spread.Audible, 1.3);
  EXPECT_LT(spread.QuietAtEnd, 0.1);
}

// A looping stream as short as one frame loops until it is stopped, however its length falls
// against the library's stream buffers. Every frame is loud, half of them one way and half the
// other, so that a stop or a gap shows as silence and the sign changes give the loop's period.
class ShortLoop : public Heard, public ::testing::WithParamInterface<int> {};

TEST_P(ShortLoop, PlaysOnUntilStopped) {
  const int frames = GetParam();
  std::vector<float> square(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    square[static_cast<std::size_t>(i)] = i < (frames + 1) / 2 ? 0.5f : -0.5f;
  }
  const std::string theme = Folder + "/short.wav";
  ASSERT_TRUE(soundtest::WriteSound(theme, square, 44100, 1, soundtest::Encoding::Wav16));
  mAudio::LoadSound(theme, 0, false, true);
  ASSERT_NE(mAudio::Sounds[0], FMOD_SOUND{});
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(1000);
  const Capture heard = Stop();
  const auto runs = soundtest::AudibleRuns(heard, Loud, 3);
  ASSERT_FALSE(runs.empty());
  const Spread spread = SpreadOf(heard, runs);
  EXPECT_GT(spread.Audible, 0.85);
  EXPECT_LT(spread.QuietAtEnd, 0.1);
  if (frames < 2) return;
  // The sign changes twice a loop, half a loop apart.
  using soundtest::Run;
  const Run& longest = *std::max_element(
      runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.Count < b.Count; });
  std::vector<std::size_t> changes;
  for (std::size_t i = longest.First + 1; i < longest.First + longest.Count; ++i) {
    if ((heard.Samples[2 * (i - 1)] < 0.0f) != (heard.Samples[2 * i] < 0.0f)) changes.push_back(i);
  }
  ASSERT_GE(changes.size(), 3u);
  const double period = 2.0 * static_cast<double>(changes.back() - changes.front()) /
                        static_cast<double>(changes.size() - 1);
  const double expected = frames * heard.Rate / 44100.0;
  EXPECT_NEAR(period, expected, expected * 0.01 + 1.0);
}

// A stream shorter than a buffer that plays once is heard once, whole, and frees its channel.
TEST_F(Heard, AShortStreamThatPlaysOnceIsHeardOnceAndFreesItsChannel) {
  mAudio::LoadSound(Tone("jingle.wav", 1000.0f, 0.05f), 0, false, false);
  mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
  Wait(400);
  float frequency = 0.0f;
  EXPECT_EQ(FMOD_Channel_GetFrequency(mAudio::MusicChannel, &frequency), FMOD_ERR_INVALID_HANDLE);
  const Capture heard = Stop();
  const auto runs = soundtest::AudibleRuns(heard, Loud, Gap);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(Seconds(heard, runs[0]), 0.05, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Frames, ShortLoop,
                         ::testing::Values(1, 2, 1024, 2048, 3072, 4095, 4096, 4097, 6000));

// A program may end while a stream is still being fed, without ShutdownAudio.
TEST(ProgramEnd, WithTheMusicStillPlayingItEndsCleanly) {
  const std::string theme = Tone("theme.wav", 1000.0f, 0.25f);
  EXPECT_EXIT(
      {
        mAudio::InitAudio();
        mAudio::LoadSound(theme, 0, false, true);
        mAudio::PlayMusic(0, 0.0f, 1.0f, 1.0f);
        Wait(100);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The library called directly, for what the sound bank never asks.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FMOD_System_Create(&System), FMOD_OK);
    ASSERT_EQ(FMOD_System_SetSpeakerMode(System, FMOD_SPEAKERMODE_STEREO), FMOD_OK);
    ASSERT_EQ(FMOD_System_Init(System, 16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  }
  void TearDown() override {
    EXPECT_EQ(FMOD_System_Close(System), FMOD_OK);
    EXPECT_EQ(FMOD_System_Release(System), FMOD_OK);
  }
  FMOD_RESULT Create(const std::string& path, bool stream, FMOD_SOUND* sound) {
    return stream ? FMOD_System_CreateStream(System, path.c_str(), FMOD_DEFAULT, nullptr, sound)
                  : FMOD_System_CreateSound(System, path.c_str(), FMOD_DEFAULT, nullptr, sound);
  }
  FMOD_SOUND Load(const std::string& path, bool stream = false) {
    FMOD_SOUND sound{};
    EXPECT_EQ(Create(path, stream, &sound), FMOD_OK) << path;
    return sound;
  }
  FMOD_CHANNEL Play(FMOD_SOUND sound, std::int32_t index = FMOD_CHANNEL_FREE,
                    FMOD_CHANNEL channel = FMOD_CHANNEL{}) {
    EXPECT_EQ(FMOD_System_PlaySound(System, index, sound, 0, &channel), FMOD_OK);
    return channel;
  }
  FMOD_SYSTEM System{};
};

bool Valid(FMOD_CHANNEL channel) {
  float frequency = 0.0f;
  return FMOD_Channel_GetFrequency(channel, &frequency) == FMOD_OK;
}

TEST_F(Library, AFinishedOneShotAndHandlesNeverGivenAreRefused) {
  const FMOD_SOUND blip = Load(Tone("blip.wav", 1000.0f, 0.05f, 22050));
  const FMOD_CHANNEL played = Play(blip);
  float frequency = 0.0f;
  ASSERT_EQ(FMOD_Channel_GetFrequency(played, &frequency), FMOD_OK);
  EXPECT_EQ(frequency, 22050.0f);  // the sound's own rate, not the mixer's
  Wait(400);
  // Past the end of the channel table too, where nothing may be read.
  for (const auto handle : {played, FMOD_CHANNEL{0}, FMOD_CHANNEL{1}, FMOD_CHANNEL{17},
                            FMOD_CHANNEL{0xFFFFFF11u}, FMOD_CHANNEL{0xFFFFFFFFu}}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(handle));
    EXPECT_EQ(FMOD_Channel_SetPan(handle, 0.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Channel_SetVolume(handle, 1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Channel_GetFrequency(handle, &frequency), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Channel_SetFrequency(handle, 44100.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Channel_SetPaused(handle, 0), FMOD_ERR_INVALID_HANDLE);
  }
  EXPECT_EQ(FMOD_Sound_SetMode(FMOD_SOUND{1}, FMOD_LOOP_OFF), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(Library, ReusePlaysOnTheNamedChannelOrElseOnAFreeOne) {
  const FMOD_SOUND hum = Load(Tone("hum.wav", 200.0f, 2.0f));
  const FMOD_CHANNEL first = Play(hum, FMOD_CHANNEL_REUSE, FMOD_CHANNEL{1});
  EXPECT_TRUE(Valid(first));
  const FMOD_CHANNEL other = Play(hum);
  const FMOD_CHANNEL second = Play(hum, FMOD_CHANNEL_REUSE, first);
  EXPECT_TRUE(Valid(second));
  EXPECT_NE(second, first);
  EXPECT_FALSE(Valid(first));  // taken for the new play
  EXPECT_TRUE(Valid(other));
  // The same channel, a new generation.
  EXPECT_EQ(static_cast<std::uint32_t>(second) & 0xFF, static_cast<std::uint32_t>(first) & 0xFF);
}

TEST_F(Library, FrequencyZeroFreesTheChannelAndExtremesAreKeptPlayable) {
  const FMOD_SOUND hum = Load(Tone("hum.wav", 200.0f, 2.0f));
  const FMOD_CHANNEL channel = Play(hum);
  float frequency = 0.0f;
  ASSERT_EQ(FMOD_Channel_SetFrequency(channel, 88200.0f), FMOD_OK);
  ASSERT_EQ(FMOD_Channel_GetFrequency(channel, &frequency), FMOD_OK);
  EXPECT_EQ(frequency, 88200.0f);
  ASSERT_EQ(FMOD_Channel_SetFrequency(channel, 1.0e9f), FMOD_OK);
  ASSERT_EQ(FMOD_Channel_GetFrequency(channel, &frequency), FMOD_OK);
  EXPECT_EQ(frequency, 441000.0f);
  EXPECT_EQ(FMOD_Channel_SetFrequency(channel, NAN), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(FMOD_Channel_SetFrequency(channel, 0.0f), FMOD_OK);
  EXPECT_FALSE(Valid(channel));
  const FMOD_CHANNEL negative = Play(hum);
  EXPECT_EQ(FMOD_Channel_SetFrequency(negative, -5.0f), FMOD_OK);
  EXPECT_FALSE(Valid(negative));
}

TEST_F(Library, WhenAllChannelsAreBusyTheOldestEffectYieldsAndTheMusicLast) {
  const FMOD_SOUND hum = Load(Tone("hum.wav", 200.0f, 2.0f));
  const FMOD_SOUND theme = Load(Tone("theme.wav", 300.0f, 2.0f), true);
  const FMOD_CHANNEL music = Play(theme, FMOD_CHANNEL_REUSE, FMOD_CHANNEL{1});
  std::vector<FMOD_CHANNEL> effects;
  for (int i = 0; i < 17; ++i) effects.push_back(Play(hum));
  // Music and 15 effects fill the 16 channels; the 16th and 17th take the two oldest.
  EXPECT_TRUE(Valid(music));
  EXPECT_FALSE(Valid(effects[0]));
  EXPECT_FALSE(Valid(effects[1]));
  for (int i = 2; i < 17; ++i) EXPECT_TRUE(Valid(effects[i])) << "effect " << i;
}

TEST_F(Library, WithOnlyStreamsPlayingTheOldestStreamYields) {
  const std::string path = Tone("theme.wav", 300.0f, 2.0f);
  std::vector<FMOD_CHANNEL> streams;
  for (int i = 0; i < 17; ++i) streams.push_back(Play(Load(path, true)));
  EXPECT_FALSE(Valid(streams[0]));
  for (int i = 1; i < 17; ++i) EXPECT_TRUE(Valid(streams[i])) << "stream " << i;
}

// A system starts with 1 to 16 channels and no other number; a refused start leaves it to be
// started again.
TEST_F(Library, AStartAsksForOneToSixteenChannels) {
  ASSERT_EQ(FMOD_System_Close(System), FMOD_OK);
  for (const std::int32_t channels : {0, -1, MaxSystemChannels + 1, 1000}) {
    EXPECT_EQ(FMOD_System_Init(System, channels, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM)
        << channels;
  }
  ASSERT_EQ(FMOD_System_Init(System, 1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  ASSERT_EQ(FMOD_System_Close(System), FMOD_OK);
  ASSERT_EQ(FMOD_System_Init(System, MaxSystemChannels, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
}

// Creation takes a path, a handle to write, no extra information and no mode bits but the loop
// modes; anything else is refused before the file is looked at.
TEST_F(Library, CreationRefusesWhatItDoesNotKnow) {
  const std::string tone = Tone("tone.wav", 1000.0f, 0.1f);
  int extra = 0;
  struct Case {
    const char* Name;
    const char* Path;
    std::uint32_t Mode;
    void* Extra;
    bool WithHandle;
  };
  const std::vector<Case> cases = {
      {"no path", nullptr, FMOD_DEFAULT, nullptr, true},
      {"no handle", tone.c_str(), FMOD_DEFAULT, nullptr, false},
      {"extra information", tone.c_str(), FMOD_DEFAULT, &extra, true},
      {"an unknown mode bit", tone.c_str(), 4, nullptr, true},
      {"the top mode bit", tone.c_str(), 0x80000000u, nullptr, true},
  };
  for (const Case& c : cases) {
    for (const bool stream : {false, true}) {
      FMOD_SOUND sound{};
      FMOD_SOUND* handle = c.WithHandle ? &sound : nullptr;
      const FMOD_RESULT made =
          stream ? FMOD_System_CreateStream(System, c.Path, c.Mode, c.Extra, handle)
                 : FMOD_System_CreateSound(System, c.Path, c.Mode, c.Extra, handle);
      EXPECT_EQ(made, FMOD_ERR_INVALID_PARAM) << c.Name << (stream ? ", stream" : ", sample");
      EXPECT_EQ(sound, FMOD_SOUND{});
    }
  }
}

// A sample set to loop plays round and round until it is stopped, with no call in between.
TEST_F(Library, ALoopingSamplePlaysOnUntilStopped) {
  const FMOD_SOUND blip = Load(Tone("loop.wav", 1000.0f, 0.1f));
  ASSERT_EQ(FMOD_Sound_SetMode(blip, FMOD_LOOP_NORMAL), FMOD_OK);
  Play(blip);
  Wait(700);  // seven times round
  ASSERT_EQ(FMOD_System_Close(System), FMOD_OK);
  const Capture heard = soundtest::ReadCapture(CapturePath);
  ASSERT_EQ(FMOD_System_Init(System, 16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  const Spread spread = SpreadOf(heard, soundtest::AudibleRuns(heard, Loud, Gap));
  EXPECT_GT(spread.Audible, 0.5);
  EXPECT_LT(spread.QuietAtEnd, 0.1);
}

// The sound table holds 255 sounds; one more is refused as a full table until one is let go.
TEST_F(Library, TheSoundTableHolds255SoundsAndThenRefusesUntilOneIsReleased) {
  const std::string blip = Tone("blip.wav", 1000.0f, 0.01f, 8000);
  std::vector<FMOD_SOUND> sounds;
  for (int i = 0; i < 255; ++i) {
    FMOD_SOUND sound{};
    ASSERT_EQ(Create(blip, i % 2 == 1, &sound), FMOD_OK) << "sound " << i + 1;
    sounds.push_back(sound);
  }
  FMOD_SOUND refused{};
  EXPECT_EQ(Create(blip, false, &refused), FMOD_ERR_MEMORY);
  EXPECT_EQ(Create(blip, true, &refused), FMOD_ERR_MEMORY);
  EXPECT_EQ(refused, FMOD_SOUND{});
  ASSERT_EQ(FMOD_Sound_Release(sounds[100]), FMOD_OK);
  EXPECT_EQ(Create(blip, false, &refused), FMOD_OK);
  for (const FMOD_SOUND sound : sounds) FMOD_Sound_Release(sound);
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST_F(Library, BrokenFilesGiveAnErrorAndUseUpNothing) {
  const std::vector<unsigned char> good = Bytes(Tone("good.wav", 1000.0f, 0.2f));
  std::mt19937 random(20261218);
  std::vector<unsigned char> noise(20000);
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  const std::string text = "not a sound at all\n";
  // An Ogg page with a Vorbis identification header and nothing after it.
  const std::vector<unsigned char> bareVorbis = {
      0x4f, 0x67, 0x67, 0x53, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xac,
      0xd0, 0xdc, 0x7c, 0x00, 0x00, 0x00, 0x00, 0xdc, 0x0c, 0xa6, 0xeb, 0x01, 0x1e, 0x01, 0x76,
      0x6f, 0x72, 0x62, 0x69, 0x73, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x1f, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x70, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x99, 0x01, 0x0c};

  // A whole header with no frames after it, and a whole sound of more channels than stereo.
  ASSERT_TRUE(
      soundtest::WriteSound(Folder + "/none.wav", {}, 44100, 1, soundtest::Encoding::Wav16));
  const std::vector<float> threeSides(3 * 8000, 0.25f);
  ASSERT_TRUE(soundtest::WriteSound(Folder + "/three.wav", threeSides, 8000, 3,
                                    soundtest::Encoding::Wav16));

  struct Case {
    const char* Name;
    std::vector<unsigned char> Content;
  };
  const std::vector<Case> cases = {
      {"empty.wav", {}},
      {"no-frames.wav", Bytes(Folder + "/none.wav")},
      {"three-channels.wav", Bytes(Folder + "/three.wav")},
      {"cut-in-data.wav", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
      {"cut-in-header.wav", {good.begin(), good.begin() + 30}},
      {"noise.mp3", noise},
      {"text.wav", {text.begin(), text.end()}},
      {"bare-vorbis.ogg", bareVorbis},
  };
  for (const Case& c : cases) WriteBytes(Folder + "/" + c.Name, c.Content);

  // Far more tries than the sound table has room for: a failure must keep no entry.
  for (int round = 0; round < 60; ++round) {
    for (const Case& c : cases) {
      const std::string path = Folder + "/" + c.Name;
      FMOD_SOUND sound{};
      EXPECT_EQ(Create(path, false, &sound), FMOD_ERR_FORMAT) << c.Name;
      EXPECT_EQ(Create(path, true, &sound), FMOD_ERR_FORMAT) << c.Name;
      EXPECT_EQ(sound, FMOD_SOUND{}) << c.Name;
    }
    if (HasFailure()) break;
  }
  FMOD_SOUND sound{};
  EXPECT_EQ(Create(Folder + "/missing.wav", false, &sound), FMOD_ERR_FILE_NOTFOUND);
  EXPECT_EQ(sound, FMOD_SOUND{});
  EXPECT_TRUE(Valid(Play(Load(Folder + "/good.wav"))));
}

// A FIFO, a folder or a device in place of a sound file is refused as a broken file, at once:
// nothing ever waits in open() for a writer to the FIFO.
TEST_F(Library, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const std::string good = Tone("good.wav", 1000.0f, 0.2f);
  const std::string fifo = Folder + "/fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = Folder + "/folder.wav";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string link = Folder + "/link.wav";
  std::filesystem::create_symlink(good, link);
  struct Case {
    std::string Path;
    FMOD_RESULT Expected;
  };
  const std::vector<Case> cases = {
      {fifo, FMOD_ERR_FORMAT},
      {folder, FMOD_ERR_FORMAT},
      {"/dev/zero", FMOD_ERR_FORMAT},
      {link, FMOD_OK},  // a link to a sound file is that file
  };
  FifoWatch watch(fifo, std::chrono::milliseconds(1000));
  for (const Case& c : cases) {
    for (const bool stream : {false, true}) {
      FMOD_SOUND sound{};
      EXPECT_EQ(Create(c.Path, stream, &sound), c.Expected) << c.Path << (stream ? " stream" : "");
      if (sound != FMOD_SOUND{}) {
        EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
      }
    }
  }
  EXPECT_EQ(watch.Stop(), 0) << "a load waited in open() for a writer to the FIFO";
}

// Sets the length a WAV file's data chunk claims, and the RIFF length with it.
void ClaimWavDataBytes(const std::string& path, std::uint32_t claimed) {
  std::vector<unsigned char> bytes = Bytes(path);
  const unsigned char data[] = {'d', 'a', 't', 'a'};
  const auto chunk = std::search(bytes.begin(), bytes.end(), std::begin(data), std::end(data));
  ASSERT_NE(chunk, bytes.end());
  const auto at = static_cast<std::size_t>(chunk - bytes.begin()) + 4;
  const std::uint32_t riff =
      claimed == 0xFFFFFFFFu ? claimed : claimed + static_cast<std::uint32_t>(at) - 4;
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(claimed >> (8 * i));
    bytes[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(riff >> (8 * i));
  }
  WriteBytes(path, bytes);
}

// A recorder that streams to a pipe cannot go back to fill the data size in, and leaves all
// ones; such a file is whole and plays. One that claims more than it holds has been cut short.
TEST_F(Library, AWavWhoseDataSizeWasNeverFilledInPlaysAndOneThatClaimsTooMuchIsRefused) {
  struct Case {
    const char* Name;
    std::uint32_t Claimed;  // bytes
    FMOD_RESULT Expected;
  };
  const std::vector<Case> cases = {
      {"all-ones.wav", 0xFFFFFFFFu, FMOD_OK},
      {"one-too-many.wav", 2 * 8820 + 2, FMOD_ERR_FORMAT},
      {"all-ones-less-one.wav", 0xFFFFFFFEu, FMOD_ERR_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Tone(c.Name, 1000.0f, 0.2f);  // 8820 frames of 16-bit mono
    ClaimWavDataBytes(path, c.Claimed);
    // A chunk of odd length before the data, with the pad byte that follows it: the data
    // chunk's length is still found where it is.
    std::vector<unsigned char> bytes = Bytes(path);
    const unsigned char odd[] = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.begin() + 36, std::begin(odd), std::end(odd));
    const std::uint32_t riff =
        (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24) +
        (c.Claimed == 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(sizeof odd));
    for (int i = 0; i < 4; ++i)
      bytes[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(riff >> (8 * i));
    WriteBytes(path, bytes);
    for (const bool stream : {false, true}) {
      FMOD_SOUND sound{};
      EXPECT_EQ(Create(path, stream, &sound), c.Expected) << (stream ? "stream" : "sample");
      if (sound == FMOD_SOUND{}) continue;
      EXPECT_TRUE(Valid(Play(sound)));
      EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
  }
}

// Ends the test program with a failure should the library never come back: a feeder that spins
// under the library's lock would otherwise hang the whole suite. Writes to standard output,
// since standard error may be pointed elsewhere at that moment.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : Thread([this, limit] {
          std::unique_lock<std::mutex> hold(Lock);
          if (Wake.wait_for(hold, limit, [this] { return Done; })) return;
          std::fputs("FAILED: the sound library never came back\n", stdout);
          std::fflush(stdout);
          std::_Exit(1);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(Lock);
      Done = true;
    }
    Wake.notify_all();
    Thread.join();
  }

 private:
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  std::thread Thread;  // last, so that it starts once the rest is ready
};

// Polls until the channel has been freed or the time is up; true if it was.
bool FreedWithin(FMOD_CHANNEL channel, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Valid(channel)) {
    if (std::chrono::steady_clock::now() > end) return false;
    Wait(20);
  }
  return true;
}

// A looping theme rewritten in place as a WAV of no frames while it plays: the file the stream
// has open now ends at once, from its start as well, so there is nothing left to loop and the
// stream ends instead of reading it round and round for ever.
TEST_F(Library, ALoopingStreamWhoseFileIsEmptiedWhilePlayingEnds) {
  const std::string theme = Tone("theme.wav", 300.0f, 2.0f);  // many stream buffers long
  const FMOD_SOUND stream = Load(theme, true);
  ASSERT_EQ(FMOD_Sound_SetMode(stream, FMOD_LOOP_NORMAL), FMOD_OK);
  const FMOD_CHANNEL channel = Play(stream);
  ASSERT_TRUE(
      soundtest::WriteSound(Folder + "/none.wav", {}, 44100, 1, soundtest::Encoding::Wav16));
  Wait(100);
  WriteBytes(theme, Bytes(Folder + "/none.wav"));  // the same file, truncated and rewritten
  const Watchdog watchdog(std::chrono::seconds(20));
  EXPECT_TRUE(FreedWithin(channel, std::chrono::milliseconds(3000)));
  // The library plays on: the same stream again, and a sample.
  EXPECT_EQ(FMOD_System_Update(System), FMOD_OK);
  EXPECT_TRUE(Valid(Play(Load(Tone("hum.wav", 200.0f, 1.0f)))));
}

// What reaches the process's standard error while it is held, kept in a file.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(std::string path) : Path(std::move(path)) {
    Saved = dup(2);
    const int file = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(file, 0);
    EXPECT_GE(dup2(file, 2), 0);
    close(file);
  }
  ~StandardErrorCapture() { Stop(); }
  std::string Stop() {
    if (Saved >= 0) {
      dup2(Saved, 2);
      close(Saved);
      Saved = -1;
    }
    const std::vector<unsigned char> bytes = Bytes(Path);
    return {bytes.begin(), bytes.end()};
  }

 private:
  std::string Path;
  int Saved = -1;
};

// An MP3 garbled a quarter of the way in, or cut in half: its decoder has its own say about
// every frame it cannot read, but none of that reaches the player, whether the file is opened,
// decoded whole or fed as it plays. Standard error is the program's own again as soon as the
// library is done.
TEST_F(Library, ADamagedMp3SaysNothingOnStandardError) {
  const std::vector<unsigned char> good = Bytes(Tone("good.mp3", 440.0f, 2.0f));
  std::vector<unsigned char> garbled = good;
  std::mt19937 random(20270102);
  for (std::size_t i = good.size() / 4; i < good.size() / 4 + 2000; ++i) {
    garbled[i] = static_cast<unsigned char>(random());
  }
  const std::vector<unsigned char> halved(good.begin(),
                                          good.begin() + static_cast<long>(good.size() / 2));
  for (const auto& bytes : {garbled, halved}) {
    SCOPED_TRACE(bytes.size() == good.size() ? "garbled" : "cut in half");
    const std::string path = Folder + "/damaged.mp3";
    WriteBytes(path, bytes);
    StandardErrorCapture capture(Folder + "/stderr.txt");
    FMOD_SOUND sound{};
    if (Create(path, false, &sound) == FMOD_OK) {
      EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
    if (Create(path, true, &sound) == FMOD_OK) {
      EXPECT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_NORMAL), FMOD_OK);
      Play(sound);
      Wait(1200);  // the feeder reads past the damage, and round again from the start
      EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
    std::fputs("the program's own line\n", stderr);
    EXPECT_EQ(capture.Stop(), "the program's own line\n");
  }
}

// Sets the length a FLAC file's header gives, whatever it holds.
void ClaimFlacFrames(const std::string& path, std::uint64_t frames) {
  std::vector<unsigned char> bytes = Bytes(path);
  ASSERT_GT(bytes.size(), 26u);
  // "fLaC", a block header, then the stream information: 18 bytes on, the rate, the channels
  // and the sample width share 28 bits with the length's 36.
  std::uint64_t field = 0;
  for (int i = 0; i < 8; ++i) field = field << 8 | bytes[18 + static_cast<std::size_t>(i)];
  field = (field & ~((std::uint64_t{1} << 36) - 1)) | frames;
  for (int i = 7; i >= 0; --i, field >>= 8) bytes[18 + static_cast<std::size_t>(i)] = field & 0xFF;
  WriteBytes(path, bytes);
}

// A sample is decoded whole, so one longer than the ceiling is refused like a broken file, and
// one whose header already says so is refused on the header's word: a few kilobytes of FLAC can
// hold hours of silence. A stream, decoded as it plays, takes any length.
TEST_F(Library, ASampleLongerThanTheCeilingIsRefusedAndAStreamIsNot) {
  struct Case {
    const char* Name;
    std::int64_t Frames;         // in the file
    std::uint64_t HeaderFrames;  // what its header says, where that is changed
    soundtest::Encoding Encoding;
    FMOD_RESULT Sample;
  };
  constexpr int Rate = 8000;
  // The ceiling as a player's sound meets it, not as the library spells it.
  constexpr std::int64_t MinuteAt48kHz = 60 * 48000;  // frames
  const std::vector<Case> cases = {
      {"ceiling.flac", MinuteAt48kHz, 0, soundtest::Encoding::Flac, FMOD_OK},
      {"over.flac", MinuteAt48kHz + 1, 0, soundtest::Encoding::Flac, FMOD_ERR_FORMAT},
      // An MP3's header only estimates its length: the decoding stops past the ceiling, and
      // one a little short of it is decoded whole.
      {"under.mp3", MinuteAt48kHz - Rate, 0, soundtest::Encoding::Mp3, FMOD_OK},
      {"over.mp3", MinuteAt48kHz + Rate, 0, soundtest::Encoding::Mp3, FMOD_ERR_FORMAT},
      {"claims-hours.flac", Rate, 375'000'000, soundtest::Encoding::Flac, FMOD_ERR_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Folder + "/" + c.Name;
    std::vector<float> silence(static_cast<std::size_t>(c.Frames));
    silence[0] = 0.5f;  // not silent throughout, so no encoder skips it
    ASSERT_TRUE(soundtest::WriteSound(path, silence, Rate, 1, c.Encoding));
    if (c.HeaderFrames != 0) ClaimFlacFrames(path, c.HeaderFrames);
    FMOD_SOUND sample{};
    EXPECT_EQ(Create(path, false, &sample), c.Sample);
    EXPECT_EQ(sample != FMOD_SOUND{}, c.Sample == FMOD_OK);
    if (sample != FMOD_SOUND{}) {
      EXPECT_EQ(FMOD_Sound_Release(sample), FMOD_OK);
    }
    const FMOD_SOUND stream = Load(path, true);
    EXPECT_TRUE(Valid(Play(stream)));
    EXPECT_EQ(FMOD_Sound_Release(stream), FMOD_OK);
  }
}

}  // namespace
