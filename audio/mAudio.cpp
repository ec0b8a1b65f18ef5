// The sound bank. Silent until the sound library lands.
#include "audio/mAudio.h"

namespace mAudio {

void InitAudio() {}
void ShutdownAudio() {}
void LoadSound(const std::string&, int, bool, bool) {}
void PlayEffect(int, float, float, float) {}
void PlayMusic(int, float, float, float) {}

}  // namespace mAudio
