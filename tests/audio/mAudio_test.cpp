// The sound bank against the recording stand-in of the sound library: which calls it makes, in
// which order and with which arguments.
#include "audio/mAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sound_recorder.h"

namespace {

using snd::recorder::Calls;
using snd::recorder::Plan;
using Lines = std::vector<std::string>;

// Each test starts from a reset recorder and a newly initialised bank, and compares the calls as
// text. Handles print in decimal: the system is 257, and sounds count up from 513 in load order.
class SoundBank : public ::testing::Test {
 protected:
  void SetUp() override {
    snd::recorder::Reset();
    // The table is global and outlives a test. Handles left by an earlier test would make
    // ShutdownAudio release sounds that this one never loaded.
    mAudio::Sounds.fill(snd::FMOD_SOUND{});
    // This records four calls of its own, so a test that checks later calls first empties the list
    // with Taken().
    mAudio::InitAudio();
  }
  // The calls made since the last look.
  Lines Taken() {
    Lines taken = Calls;
    // Clearing makes positions such as at(4) count from the previous look, not from the start of
    // the test.
    Calls.clear();
    return taken;
  }
};

TEST_F(SoundBank, InitOpensAStereoSystemOfSixteenChannels) {
  EXPECT_EQ(Taken(), (Lines{
                         "System_Create(ptr)",
                         "System_SetSpeakerMode(257, 2)",
                         "System_Init(257, 16, 0, null)",
                         "System_Update(257)",
                     }));
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::AudioSystem), 257u);
  EXPECT_EQ(mAudio::MaxChannels, 16);
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::MusicChannel), 1u);
  EXPECT_EQ(mAudio::MusicVolume, 1.0f);
}

TEST_F(SoundBank, LoadCreatesASampleOrAStreamThenSetsTheLoopMode) {
  struct Case {
    bool IsSample;
    bool Looping;
    const char* Create;
    const char* Mode;
  };
  // The row order matters: each load takes the next handle, 513 to 516, and the expected mode
  // lines name it. Mode 2 loops, mode 1 does not.
  const Case cases[] = {
      {true, false, "System_CreateSound(257, /d/shoot.wav, 0, null)", "Sound_SetMode(513, 1)"},
      {true, true, "System_CreateSound(257, /d/shoot.wav, 0, null)", "Sound_SetMode(514, 2)"},
      {false, true, "System_CreateStream(257, /d/shoot.wav, 0, null)", "Sound_SetMode(515, 2)"},
      {false, false, "System_CreateStream(257, /d/shoot.wav, 0, null)", "Sound_SetMode(516, 1)"},
  };
  Taken();
  int slot = 3;
  for (const Case& c : cases) {
    mAudio::LoadSound("/d/shoot.wav", slot, c.IsSample, c.Looping);
    EXPECT_EQ(Taken(), (Lines{c.Create, c.Mode}))
        << "sample " << c.IsSample << " loop " << c.Looping;
    // NextSound has already moved past the handle just given: after the first load slot 3 holds
    // 513 and NextSound is 514.
    EXPECT_EQ(static_cast<std::uint32_t>(mAudio::Sounds[slot]), Plan.NextSound - 1);
    ++slot;
  }
}

TEST_F(SoundBank, AFileThatFailsLeavesItsSlotEmptyAndTheModeCallStillFollows) {
  Plan.Unloadable = {"/d/gone.wav"};
  Taken();
  mAudio::LoadSound("/d/gone.wav", 4, true, false);
  // The failed create yields no handle, so the mode call goes out with 0.
  EXPECT_EQ(Taken(),
            (Lines{"System_CreateSound(257, /d/gone.wav, 0, null)", "Sound_SetMode(0, 1)"}));
  EXPECT_EQ(mAudio::Sounds[4], snd::FMOD_SOUND{});
}

// Slots are filled out of order to tell slot order from load order: slots 0, 7, 200 and 255 hold
// 514, 516, 513 and 515, which is the order of release expected below.
TEST_F(SoundBank, ShutdownReleasesTheLoadedSlotsUpwardThenClosesAndReleases) {
  mAudio::LoadSound("/d/a.wav", 200, true, false);  // 513
  mAudio::LoadSound("/d/b.wav", 0, false, true);    // 514
  mAudio::LoadSound("/d/c.wav", 255, true, false);  // 515
  mAudio::LoadSound("/d/d.wav", 7, true, false);    // 516
  Taken();
  mAudio::ShutdownAudio();
  EXPECT_EQ(Taken(), (Lines{
                         "Sound_Release(514)",
                         "Sound_Release(516)",
                         "Sound_Release(513)",
                         "Sound_Release(515)",
                         "System_Close(257)",
                         "System_Release(257)",
                     }));
  // The slots keep their stale handles.
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::Sounds[0]), 514u);
}

// The fourth argument of PlaySound, 1, starts the channel paused, so pan, volume and frequency are
// set before anything is heard; SetPaused with 0 then lets it go. Channel 0x305 prints as 773, and
// 22050 * 0.5 gives 11025.
TEST_F(SoundBank, AnEffectStartsPausedOnAFreeChannelAtTheReportedFrequencyTimesThePitch) {
  mAudio::LoadSound("/d/shoot.wav", 1, true, false);
  Plan.Channels = {0x305};
  Plan.Frequency = 22050.0f;
  Taken();
  mAudio::PlayEffect(1, 0.0f, 0.4f, 0.5f);
  EXPECT_EQ(Taken(), (Lines{
                         "System_PlaySound(257, -1, 513, 1, 0)",
                         "Channel_SetPan(773, 0)",
                         "Channel_SetVolume(773, 0.400000006)",
                         "Channel_GetFrequency(773, ptr)",
                         "Channel_SetFrequency(773, 11025)",
                         "Channel_SetPaused(773, 0)",
                         "System_Update(257)",
                     }));
}

TEST_F(SoundBank, TheFrequencyIsTheSinglePrecisionProduct) {
  mAudio::LoadSound("/d/kill.wav", 2, true, false);
  Plan.Channels = {0x306};
  Plan.Frequency = 44100.0f;
  Taken();
  mAudio::PlayEffect(2, 0.0f, 1.0f, 1.1f);
  // The float product rounds to 48510, while multiplying the same two floats in double would print
  // 48510.0011 at nine digits, so a change of precision in PlayEffect fails here.
  const float product = 44100.0f * 1.1f;
  char expected[64];
  std::snprintf(expected, sizeof expected, "Channel_SetFrequency(774, %.9g)",
                static_cast<double>(product));
  // The fifth call is SetFrequency, after PlaySound, SetPan, SetVolume and GetFrequency.
  EXPECT_EQ(Taken().at(4), expected);
}

TEST_F(SoundBank, EachEffectStartsFromHandleZeroAndAFailedQueryGivesFrequencyZero) {
  mAudio::LoadSound("/d/spawn.wav", 3, true, false);
  Plan.Channels = {0x307};
  mAudio::PlayEffect(3, 0.0f, 1.0f, 2.0f);
  // The one planned channel went to the first play, so the second gets neither a handle nor a
  // frequency.
  Plan.WriteFrequency = false;  // and PlaySound writes no handle this time
  Taken();
  mAudio::PlayEffect(3, 0.0f, 1.0f, 2.0f);
  const Lines calls = Taken();
  // The last argument is the handle passed in: 0, not the 775 (0x307) that the first effect
  // received.
  EXPECT_EQ(calls.at(0), "System_PlaySound(257, -1, 513, 1, 0)");
  // With nothing written back, both values keep their starting zero, and 0 * 2.0 is still 0.
  EXPECT_EQ(calls.at(4), "Channel_SetFrequency(0, 0)");
}

// Index -2 asks for reuse of the channel passed last. The first play passes the initial 1 and gets
// 0x401 (1025); the second passes 1025 and gets 0x502.
TEST_F(SoundBank, MusicReusesTheChannelThatTheLastPlayWroteBack) {
  mAudio::LoadSound("/d/theme.mp3", 0, false, true);
  Plan.Channels = {0x401, 0x502};
  Taken();
  mAudio::PlayMusic(0, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(Taken(), (Lines{
                         "System_PlaySound(257, -2, 513, 1, 1)",
                         "Channel_SetPan(1025, 0)",
                         "Channel_SetVolume(1025, 0.5)",
                         "Channel_GetFrequency(1025, ptr)",
                         "Channel_SetFrequency(1025, 44100)",
                         "Channel_SetPaused(1025, 0)",
                         "System_Update(257)",
                     }));
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::MusicChannel), 0x401u);
  mAudio::PlayMusic(0, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(Taken().at(0), "System_PlaySound(257, -2, 513, 1, 1025)");
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::MusicChannel), 0x502u);
}

// One sound in slot 0 is played both ways at volume 0.5, so only the path differs: music goes out
// at 0.3 * 0.5, about 0.15, and the effect stays at 0.5.
TEST_F(SoundBank, MusicVolumeScalesTheMusicButNotTheEffects) {
  mAudio::LoadSound("/d/theme.mp3", 0, false, true);
  mAudio::MusicVolume = 0.3f;
  Plan.Channels = {0x401, 0x305};
  Taken();
  mAudio::PlayMusic(0, 0.0f, 0.5f, 1.0f);
  char expected[64];
  // The expected text is built from a float product, because nine digits would show a difference
  // in rounding.
  std::snprintf(expected, sizeof expected, "Channel_SetVolume(1025, %.9g)",
                static_cast<double>(0.3f * 0.5f));
  EXPECT_EQ(Taken().at(2), expected);
  mAudio::PlayEffect(0, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(Taken().at(2), "Channel_SetVolume(773, 0.5)");
}

}  // namespace
