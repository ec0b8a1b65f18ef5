// The ship, bullet and alien state, and the spawners.
#include "world/mUnit.h"

namespace mUnit {

std::array<Alien, TableSize> Aliens{};
int AlienCount = 0;
float PlayerX = 0;
float PlayerVX = 0;
float PlayerY = 0;
float PlayerVY = 0;
float PlayerAngle = 0;
float FireTimer = 0;
std::array<Bullet, TableSize> Bullets{};
int BulletCount = 0;

void FireBullet(float, float, float) {}
void SpawnAlien(int) {}

}  // namespace mUnit
