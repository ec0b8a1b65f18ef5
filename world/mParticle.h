// The sparks: a trail behind the thrusting ship and a burst where an alien dies.
#pragma once

#include <array>

namespace mParticle {

struct Particle {
  float X;  // position, field units
  float Y;
  float VX;  // velocity, units per second; never changes after the particle is made
  float VY;
  float Life;  // remaining life in seconds; 1 when emitted
};

constexpr int TableSize = 256;      // entries 0 to 255; entry 0 is never used
constexpr int MaxLive = 255;        // live entries are 1 to ParticleCount
constexpr float NewLife = 1.0f;     // seconds
constexpr float SpeedScale = 5.0f;  // velocity components span +-2.5 x spread units per second

extern std::array<Particle, TableSize> Particles;
extern int ParticleCount;

// Adds up to count particles scattered over the square of half-width spread about (x, y),
// cut down to the free room of the table. Draws four random numbers per particle.
void EmitParticles(float x, float y, int count, float spread);

// Ages and moves every live particle by dt seconds; removes those whose life has run out.
void UpdateParticles(float dt);

}  // namespace mParticle
