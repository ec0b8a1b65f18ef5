// Small numeric helpers of the world: the timer clamp, the distance test of hits and contacts,
// and the game's one random source.
#pragma once

#include <cstdint>

namespace mMath {

// The larger of A and B; equal values give B. Clamps the step timers at 0.
float Max(float A, float B);

// True when (ax, ay) and (bx, by) lie closer than the distance whose square is limitSquared,
// measured in double. For the hit and contact distances (16 and 24 units) this gives exactly the
// answer of comparing the double square root of the squared distance with the distance itself:
// the square root rounds correctly and no double just below 256 or 576 has a root that rounds
// up to 16 or 24 (the world tests walk the last doubles on either side to prove it).
inline bool Closer(float ax, float ay, float bx, float by, double limitSquared) {
  const double dx = static_cast<double>(ax) - static_cast<double>(bx);
  const double dy = static_cast<double>(ay) - static_cast<double>(by);
  return dx * dx + dy * dy < limitSquared;
}

// The program-wide random source: floats uniform in [0, 1), never 1, from the top 24 bits of a
// permuted congruential generator. It starts from the same fixed state in every run, so the same
// inputs always give the same game. Every draw of the world goes through here, in the order the
// rules name them.
float Rnd();

constexpr std::uint64_t StartSeed = 0x5EED0F7E5C0A51ULL;  // the fixed start of every run

// Puts the random source back to its fixed start, or to another start (soak tests).
void SeedRandom(std::uint64_t seed = StartSeed);

}  // namespace mMath
