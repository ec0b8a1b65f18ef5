// The ship, bullet and alien state, and the spawners.
#include "world/mUnit.h"

#include <cmath>

#include "world/mMath.h"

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

void FireBullet(float x, float y, float angle) {
  if (BulletCount >= MaxLive) return;
  const int n = BulletCount + 1;
  Bullet& b = Bullets[n];
  b.X = x;
  b.Y = y;
  b.VX = PlayerVX + BulletSpeed * -std::sin(angle);
  b.VY = PlayerVY + BulletSpeed * std::cos(angle);
  b.Life = BulletLife;
  BulletCount = n;
}

void SpawnAlien(int kind) {
  // A full table draws nothing, so the random sequence of the rest of the step is unchanged.
  if (AlienCount >= MaxLive) return;
  const int n = AlienCount + 1;
  const float theta = mMath::Rnd() * FullTurn;
  Alien& a = Aliens[n];
  a.X = SpawnRadius * std::cos(theta);
  a.Y = SpawnRadius * std::sin(theta);
  a.Kind = kind;
  a.Health = HealthBase + HealthStep * kind;
  AlienCount = n;
}

}  // namespace mUnit
