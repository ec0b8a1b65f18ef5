// The sound bank: every call goes to the sound library in a fixed order and no result is
// looked at, so a missing device or a broken file only means silence.
#include "audio/mAudio.h"

namespace mAudio {

namespace {

constexpr std::int32_t ChannelCount = 16;
constexpr snd::FMOD_CHANNEL NoMusicYet{1};  // never handed out, so the first play picks a channel
constexpr float FullMusicVolume = 1.0f;
constexpr std::int32_t StartPaused = 1;
constexpr std::int32_t Unpause = 0;

// Starts the slot paused on a channel, sets it up, then lets it be heard.
void Play(std::int32_t channelIndex, snd::FMOD_CHANNEL& channel, int slot, float pan, float volume,
          float pitchFactor) {
  float frequency = 0.0f;
  snd::FMOD_System_PlaySound(AudioSystem, channelIndex, Sounds[slot], StartPaused, &channel);
  snd::FMOD_Channel_SetPan(channel, pan);
  snd::FMOD_Channel_SetVolume(channel, volume);
  snd::FMOD_Channel_GetFrequency(channel, &frequency);
  snd::FMOD_Channel_SetFrequency(channel, frequency * pitchFactor);
  snd::FMOD_Channel_SetPaused(channel, Unpause);
  snd::FMOD_System_Update(AudioSystem);
}

}  // namespace

snd::FMOD_SYSTEM AudioSystem{};
std::array<snd::FMOD_SOUND, SoundCapacity> Sounds{};
snd::FMOD_CHANNEL MusicChannel{};
float MusicVolume = 0.0f;
std::int32_t MaxChannels = 0;

void InitAudio() {
  MaxChannels = ChannelCount;
  MusicChannel = NoMusicYet;
  MusicVolume = FullMusicVolume;
  snd::FMOD_System_Create(&AudioSystem);
  snd::FMOD_System_SetSpeakerMode(AudioSystem, snd::FMOD_SPEAKERMODE_STEREO);
  snd::FMOD_System_Init(AudioSystem, MaxChannels, snd::FMOD_INIT_NORMAL, nullptr);
  snd::FMOD_System_Update(AudioSystem);
}

void ShutdownAudio() {
  for (const snd::FMOD_SOUND sound : Sounds) {
    if (sound != snd::FMOD_SOUND{}) snd::FMOD_Sound_Release(sound);
  }
  snd::FMOD_System_Close(AudioSystem);
  snd::FMOD_System_Release(AudioSystem);
}

void LoadSound(const std::string& path, int slot, bool isSample, bool looping) {
  if (isSample) {
    snd::FMOD_System_CreateSound(AudioSystem, path.c_str(), snd::FMOD_DEFAULT, nullptr,
                                 &Sounds[slot]);
  } else {
    snd::FMOD_System_CreateStream(AudioSystem, path.c_str(), snd::FMOD_DEFAULT, nullptr,
                                  &Sounds[slot]);
  }
  snd::FMOD_Sound_SetMode(Sounds[slot], looping ? snd::FMOD_LOOP_NORMAL : snd::FMOD_LOOP_OFF);
}

void PlayEffect(int slot, float pan, float volume, float pitchFactor) {
  snd::FMOD_CHANNEL channel{};
  Play(snd::FMOD_CHANNEL_FREE, channel, slot, pan, volume, pitchFactor);
}

void PlayMusic(int slot, float pan, float volume, float pitchFactor) {
  Play(snd::FMOD_CHANNEL_REUSE, MusicChannel, slot, pan, MusicVolume * volume, pitchFactor);
}

}  // namespace mAudio
