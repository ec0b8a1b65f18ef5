// The game's sounds as the generator makes them: five effects and the looping theme.
#pragma once

#include <vector>

#include "tools/SoundFile.h"

namespace tSounds {

// The game plays each effect at a fixed pitch factor, so each is written already shifted the other
// way: what the player hears is the sound as designed, at HeardPitch times the written speed.
struct Effect {
  const char* File;
  double HeardPitch;             // the pitch factor the game plays it at
  double Peak;                   // largest sample magnitude, below full scale
  std::vector<float> (*Make)();  // mono samples at the synthesis rate
};

extern const Effect Effects[5];

tSoundFile::Sound MakeEffect(const Effect& effect);

// Stereo, a whole number of bars that joins its own start.
tSoundFile::Sound MakeTheme();

}  // namespace tSounds
