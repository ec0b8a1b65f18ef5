// The particle table and its two operations.
#include "world/mParticle.h"

namespace mParticle {

std::array<Particle, TableSize> Particles{};
int ParticleCount = 0;

void EmitParticles(float, float, int, float) {}
void UpdateParticles(float) {}

}  // namespace mParticle
