// Stand-in for the sound bank's PlayEffect that records every call, in order, into a fixed log:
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

  bool operator==(const PlayedEffect&) const = default;
};

constexpr int EffectLogSize =
    65536;  // more than one step can play: 255 x 255 hits and 255 contacts

// The calls since the last ClearEffects, oldest first. Calls beyond the log's size are counted
// in EffectCount but not kept.
extern std::array<PlayedEffect, EffectLogSize> EffectLog;
extern int EffectCount;

void ClearEffects();

// The kept calls.
std::span<const PlayedEffect> Effects();

}  // namespace support
