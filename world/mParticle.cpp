// The particle table and its two operations.
#include "world/mParticle.h"

#include "world/mMath.h"

namespace mParticle {

std::array<Particle, TableSize> Particles{};
int ParticleCount = 0;

void EmitParticles(float x, float y, int count, float spread) {
  int n = count;
  if (ParticleCount + n > MaxLive) n = MaxLive - ParticleCount;
  if (n < 0) n = 0;
  for (int i = ParticleCount + 1; i <= ParticleCount + n; ++i) {
    Particle& p = Particles[i];
    // Four draws per particle, always in this order, so a replayed game scatters alike.
    const float r1 = mMath::Rnd();
    const float r2 = mMath::Rnd();
    const float r3 = mMath::Rnd();
    const float r4 = mMath::Rnd();
    p.X = x + (r1 * 2.0f - 1.0f) * spread;
    p.Y = y + (r2 * 2.0f - 1.0f) * spread;
    p.VX = (r3 - 0.5f) * spread * SpeedScale;
    p.VY = (r4 - 0.5f) * spread * SpeedScale;
    p.Life = NewLife;
  }
  ParticleCount += n;
}

void UpdateParticles(float dt) {
  int i = 1;
  while (i <= ParticleCount) {
    Particle& p = Particles[i];
    if (p.Life > dt) {
      p.Life -= dt;
      p.X += dt * p.VX;
      p.Y += dt * p.VY;
      ++i;
    } else {
      // The last live particle fills the hole and is looked at next, at the same index.
      if (i < ParticleCount) p = Particles[ParticleCount];
      --ParticleCount;
    }
  }
}

}  // namespace mParticle
