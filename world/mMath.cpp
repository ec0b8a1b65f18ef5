// The timer clamp and the random source.
#include "world/mMath.h"

namespace mMath {

namespace {

// A 64-bit linear congruential state read out through a xorshift and a data-dependent rotation:
// the low bits of the state alone would repeat far too soon for the particle scatter.
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;  // odd, so every state is reached
constexpr float TwoToMinus24 = 1.0f / 16777216.0f;

constexpr std::uint64_t Advance(std::uint64_t state) { return state * Multiplier + Increment; }

// The seed goes in between two advances, the usual way to start this generator.
constexpr std::uint64_t Start(std::uint64_t seed) { return Advance(Advance(0) + seed); }

std::uint64_t State = Start(StartSeed);

std::uint32_t NextWord() {
  const std::uint64_t old = State;
  State = Advance(old);
  const auto shifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  return (shifted >> rotation) | (shifted << ((32U - rotation) & 31U));
}

}  // namespace

float Max(float A, float B) { return A > B ? A : B; }

float Rnd() {
  // 24 bits fill a float's significand exactly, so the product is exact and stays below 1.
  return static_cast<float>(NextWord() >> 8U) * TwoToMinus24;
}

void SeedRandom(std::uint64_t seed) { State = Start(seed); }

}  // namespace mMath
