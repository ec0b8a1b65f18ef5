// Stand-in for the sound bank that records every PlayEffect call, in order, into a fixed log:
// recording allocates nothing, so it can sit under the allocation-counting tests.
#pragma once

#include <array>
#include <span>

namespace support {

struct PlayedEffect {
  int Slot;
  float Pan;
  float Volume;
  float PitchFactor;
};

constexpr int EffectLogSize = 4096;

// The calls since the last ClearEffects, oldest first. Calls beyond the log's size are counted
// in EffectCount but not kept.
extern std::array<PlayedEffect, EffectLogSize> EffectLog;
extern int EffectCount;

void ClearEffects();

// The kept calls.
std::span<const PlayedEffect> Effects();

}  // namespace support
