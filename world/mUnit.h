// The ship, the bullets and the aliens, and the two spawners that add to their tables.
#pragma once

#include <array>

namespace mUnit {

struct Alien {
  int Kind;  // 0 to 3: speed, aim point and sprite row
  float X;   // position, field units
  float Y;
  int Health;  // 500 + 50 x Kind when spawned; 0 once hit. Below 1 means removed next pass.
};

// Field order X, VX, Y, VY, Life, unlike Particle.
struct Bullet {
  float X;   // position, field units
  float VX;  // velocity, units per second
  float Y;
  float VY;
  float Life;  // seconds left: 3 when fired, 0 once it has hit
};

constexpr int TableSize = 256;          // entries 0 to 255; entry 0 is never used
constexpr int MaxLive = 255;            // live entries are 1 to Count
constexpr float BulletSpeed = 200.0f;   // units per second, relative to the ship, along the heading
constexpr float BulletLife = 3.0f;      // seconds
constexpr float SpawnRadius = 384.0f;   // units from the origin, wholly outside the field
constexpr float FullTurn = 6.2831855f;  // 2 pi as a float, radians
constexpr int HealthBase = 500;
constexpr int HealthStep = 50;  // per Kind

// Storage order of the module's state.
extern std::array<Alien, TableSize> Aliens;
extern int AlienCount;
extern float PlayerX;   // position, kept within -256 to +256 by the border rule
extern float PlayerVX;  // velocity, units per second
extern float PlayerY;
extern float PlayerVY;
extern float PlayerAngle;  // heading, radians, never wrapped; points along (-sin a, cos a)
extern float FireTimer;    // seconds until the next shot is allowed; fires only at exactly 0
extern std::array<Bullet, TableSize> Bullets;
extern int BulletCount;

// Adds a bullet at (x, y) with the ship's velocity plus BulletSpeed along angle.
// Does nothing when the table is full.
void FireBullet(float x, float y, float angle);

// Adds an alien of the given kind at a random point of the spawn circle (one random draw).
// Does nothing, and draws nothing, when the table is full.
void SpawnAlien(int kind);

}  // namespace mUnit
