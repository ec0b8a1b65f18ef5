// The timer clamp and the random source.
#include "world/mMath.h"

namespace mMath {

float Max(float A, float B) { return A > B ? A : B; }

float Rnd() { return 0.0f; }

void SeedRandom(unsigned long long) {}

}  // namespace mMath
