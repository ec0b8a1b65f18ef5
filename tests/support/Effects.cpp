// The recording PlayEffect and its log. Only PlayEffect: the world calls nothing else here.
#include "tests/support/Effects.h"

#include <algorithm>

#include "audio/mAudio.h"

namespace support {

std::array<PlayedEffect, EffectLogSize> EffectLog{};
int EffectCount = 0;

void ClearEffects() { EffectCount = 0; }

std::span<const PlayedEffect> Effects() {
  return {EffectLog.data(), static_cast<std::size_t>(std::min(EffectCount, EffectLogSize))};
}

}  // namespace support

namespace mAudio {

void PlayEffect(int slot, float pan, float volume, float pitchFactor) {
  if (support::EffectCount < support::EffectLogSize) {
    support::EffectLog[support::EffectCount] = {slot, pan, volume, pitchFactor};
  }
  ++support::EffectCount;
}

}  // namespace mAudio
