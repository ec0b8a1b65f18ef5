// The sound library with no audio device to open: start-up fails, every call after it answers
// with an error, and the sound bank goes through the whole game's sequence in silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/mAudio.h"
#include "platform/sound.h"
#include "tests/support/sound_files.h"

namespace {

using namespace snd;

std::string Folder;

class NoDevice : public ::testing::Environment {
 public:
  void SetUp() override {
    Folder = soundtest::MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    soundtest::UseWaveWriter(Folder, "");  // the wave writer, with nowhere to write
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
};
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new NoDevice);

TEST(NoDevice, EveryCallAfterTheFailedStartIsAnError) {
  const std::string tone = Folder + "/tone.wav";
  ASSERT_TRUE(soundtest::WriteTone(tone, 1000.0f, 0.1f));
  FMOD_SYSTEM system{};
  // Making the system and choosing stereo touch no device yet.
  ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
  EXPECT_EQ(FMOD_System_SetSpeakerMode(system, FMOD_SPEAKERMODE_STEREO), FMOD_OK);
  EXPECT_EQ(FMOD_System_Init(system, 16, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_OUTPUT_INIT);
  EXPECT_EQ(FMOD_System_Update(system), FMOD_ERR_UNINITIALIZED);
  FMOD_SOUND sound{};
  EXPECT_EQ(FMOD_System_CreateSound(system, tone.c_str(), FMOD_DEFAULT, nullptr, &sound),
            FMOD_ERR_UNINITIALIZED);
  EXPECT_EQ(FMOD_System_CreateStream(system, tone.c_str(), FMOD_DEFAULT, nullptr, &sound),
            FMOD_ERR_UNINITIALIZED);
  EXPECT_EQ(sound, FMOD_SOUND{});
  EXPECT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_NORMAL), FMOD_ERR_INVALID_HANDLE);
  FMOD_CHANNEL channel{1};
  EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, 1, &channel),
            FMOD_ERR_UNINITIALIZED);
  EXPECT_EQ(static_cast<std::uint32_t>(channel), 1u);
  float frequency = 0.0f;
  EXPECT_EQ(FMOD_Channel_SetPan(channel, 0.0f), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(FMOD_Channel_SetVolume(channel, 0.5f), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(FMOD_Channel_GetFrequency(channel, &frequency), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(frequency, 0.0f);
  EXPECT_EQ(FMOD_Channel_SetFrequency(channel, 0.0f), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(FMOD_Channel_SetPaused(channel, 0), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_ERR_INVALID_HANDLE);
  EXPECT_EQ(FMOD_System_Close(system), FMOD_ERR_UNINITIALIZED);
  // Releasing frees the system record itself, so a later start could try again.
  EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
  EXPECT_EQ(FMOD_System_Release(system), FMOD_ERR_INVALID_HANDLE);
}

TEST(NoDevice, TheSoundBankRunsTheGamesSequenceInSilence) {
  const std::string tone = Folder + "/shoot.wav";
  ASSERT_TRUE(soundtest::WriteTone(tone, 1000.0f, 0.1f));
  mAudio::InitAudio();
  for (int slot = 0; slot < 6; ++slot) mAudio::LoadSound(tone, slot, slot != 0, slot == 0);
  mAudio::PlayMusic(0, 0.0f, 0.5f, 1.0f);
  mAudio::PlayEffect(1, 0.0f, 0.4f, 0.5f);
  for (const FMOD_SOUND sound : mAudio::Sounds) EXPECT_EQ(sound, FMOD_SOUND{});
  EXPECT_EQ(static_cast<std::uint32_t>(mAudio::MusicChannel), 1u);
  mAudio::ShutdownAudio();
}

}  // namespace
