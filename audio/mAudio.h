// The sound bank: loading sounds into slots and playing them as effects or as the music.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/sound.h"

namespace mAudio {

constexpr int SoundCapacity = 256;  // entries of the sound bank, slots 0 to 255

extern snd::FMOD_SYSTEM AudioSystem;                       // the one audio system
extern std::array<snd::FMOD_SOUND, SoundCapacity> Sounds;  // 0: an empty slot
extern snd::FMOD_CHANNEL MusicChannel;  // 1 until the music first plays, then its channel
extern float MusicVolume;               // factor on every music volume, 1.0
extern std::int32_t MaxChannels;        // channels the audio system is opened with

// Called by Main, once, before any other call here.
void InitAudio();
// Called by Main, once, after the OpenGL context is gone.
void ShutdownAudio();
// Called by Main at start-up for each sound slot. A file that fails to load leaves it silent.
void LoadSound(const std::string& path, int slot, bool isSample, bool looping);
// Called by StepWorld: starts the slot's sound once on a free channel and returns at once.
void PlayEffect(int slot, float pan, float volume, float pitchFactor);
// Called by Main after loading: plays the slot on the one music channel.
void PlayMusic(int slot, float pan, float volume, float pitchFactor);

}  // namespace mAudio
