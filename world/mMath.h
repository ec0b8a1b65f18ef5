// Small numeric helpers of the world: the timer clamp and the game's one random source.
#pragma once

namespace mMath {

// The larger of A and B; equal values give B. Clamps the step timers at 0.
float Max(float A, float B);

// The program-wide random source: floats uniform in [0, 1), never 1. It starts from the same
// fixed state in every run, so the same inputs always give the same game. Every draw of the
// world goes through here, in the order the rules name them.
float Rnd();

// Puts the random source back to its fixed start (or to another start, for soak tests).
void SeedRandom(unsigned long long seed = 0);

}  // namespace mMath
