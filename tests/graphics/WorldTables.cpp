// The world state that the views read and the game state the window's handlers write, without
// the rules that change them: the graphics tests fill the tables themselves.
#include "shell/mGlobal.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace mParticle {
std::array<Particle, TableSize> Particles{};
int ParticleCount = 0;
}  // namespace mParticle

namespace mUnit {
std::array<Alien, TableSize> Aliens{};
int AlienCount = 0;
float PlayerX = 0;
float PlayerY = 0;
float PlayerAngle = 0;
std::array<Bullet, TableSize> Bullets{};
int BulletCount = 0;
}  // namespace mUnit

namespace mPhysics {
int Score = 0;
}  // namespace mPhysics

namespace mGlobal {
int GameState = 0;
}  // namespace mGlobal
