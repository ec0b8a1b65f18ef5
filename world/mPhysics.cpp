// The simulation step: controls, timers, spawning, motion, the hit and contact tests, particles.
#include "world/mPhysics.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "audio/mAudio.h"
#include "shell/mGlobal.h"
#include "window/mInput.h"
#include "world/mMath.h"
#include "world/mParticle.h"
#include "world/mUnit.h"

namespace mPhysics {

float ThrustSoundTimer = 0;
float SpawnTimer = 0;
int Score = 0;
float StepSeconds = 0;

namespace {

using mUnit::Aliens;
using mUnit::Bullets;

// The hit pass compares every alien with every bullet, up to 65,025 pairs a step, and most pairs
// are far apart. So each step sorts the bullets into columns and rows of a coarse grid, each a set
// of entry numbers, one bit per entry; an alien then only needs the exact test for the bullets in
// the three columns and the three rows around its own cell. Walking the bits upwards keeps the
// bullet order, so hits, bursts and draws come in exactly the order of testing every pair in turn.
//
// Why no hit is missed: a hit means a squared distance below 256 in double, so the difference of
// the coordinates is at most 16 on each axis (a difference above 16 rounds to at least 16 in
// double, and its square alone reaches 256). Scaling by 1/16 is exact and flooring is monotonic, so
// points at most 16 apart lie in the same or neighbouring cells. Clamping the cells to a ring just
// outside the field is monotonic too and moves no two cells further apart.
constexpr float CellsPerUnit = 0.0625f;  // cells of 16 units
constexpr float FirstCell = -17.0f;      // the field is cells -16 to 15; all beyond clamps here
constexpr float LastCell = 16.0f;
constexpr int Lanes = 36;  // cells -17 to 16 at 1 to 34, an empty lane each side
constexpr int SetWords = mUnit::TableSize / 64;

// Bit j % 64 of word j / 64 of a lane stands for bullet entry j. Words first, so that a step
// with few bullets clears and combines only the first word of every lane.
using LaneSets = std::array<std::array<std::uint64_t, Lanes>, SetWords>;

LaneSets Columns{};
LaneSets Rows{};
LaneSets ColumnsNear{};  // the bullets of a column and of its two neighbours
LaneSets RowsNear{};
int UsedWords = 0;  // words that hold a live entry this step

// Clamping to whole cells first and flooring after gives the same cell as the other way round,
// and keeps the conversion to int in range.
int Lane(float v) {
  float c = v * CellsPerUnit;
  if (!(c >= FirstCell)) c = FirstCell;  // a NaN lands here too; the exact test refuses it
  if (c > LastCell) c = LastCell;
  int cell = static_cast<int>(c);                     // toward zero
  if (static_cast<float>(cell) > c) cell = cell - 1;  // down, for the negative ones
  return cell - static_cast<int>(FirstCell) + 1;
}

void SortBullets() {
  UsedWords = mUnit::BulletCount / 64 + 1;
  for (int w = 0; w < UsedWords; ++w) {
    Columns[w] = {};
    Rows[w] = {};
  }
  for (int j = 1; j <= mUnit::BulletCount; ++j) {
    const std::uint64_t bit = std::uint64_t{1} << (j % 64);
    Columns[j / 64][Lane(Bullets[j].X)] |= bit;
    Rows[j / 64][Lane(Bullets[j].Y)] |= bit;
  }
  for (int w = 0; w < UsedWords; ++w) {
    for (int lane = 1; lane < Lanes - 1; ++lane) {
      ColumnsNear[w][lane] = Columns[w][lane - 1] | Columns[w][lane] | Columns[w][lane + 1];
      RowsNear[w][lane] = Rows[w][lane - 1] | Rows[w][lane] | Rows[w][lane + 1];
    }
  }
}

void PlayEffect(const EffectSetting& e, float pitchFactor) {
  mAudio::PlayEffect(e.Slot, e.Pan, e.Volume, pitchFactor);
}

void PlayEffect(const EffectSetting& e) { PlayEffect(e, e.PitchFactor); }

void HandleKeys() {
  const auto& keys = mInput::Keys;
  if (keys[KeyLeft]) mUnit::PlayerAngle = mUnit::PlayerAngle - TurnRate * StepSeconds;
  if (keys[KeyRight]) mUnit::PlayerAngle = mUnit::PlayerAngle + TurnRate * StepSeconds;

  if (keys[KeyUp]) {
    mUnit::PlayerVX = mUnit::PlayerVX - Thrust * std::sin(mUnit::PlayerAngle) * StepSeconds;
    mUnit::PlayerVY = mUnit::PlayerVY + Thrust * std::cos(mUnit::PlayerAngle) * StepSeconds;
    mParticle::EmitParticles(mUnit::PlayerX, mUnit::PlayerY, TrailCount, TrailSpread);
    if (ThrustSoundTimer == 0.0f) {
      PlayEffect(ThrustEffect);
      ThrustSoundTimer = ThrustSoundInterval;
    }
  }

  if (mUnit::FireTimer == 0.0f && keys[KeyCtrl]) {
    mUnit::FireBullet(mUnit::PlayerX, mUnit::PlayerY, mUnit::PlayerAngle);
    mUnit::FireTimer = FireInterval;
    PlayEffect(ShotEffect);
  }
}

void CountDownAndSpawn() {
  mUnit::FireTimer = mMath::Max(0.0f, mUnit::FireTimer - StepSeconds);
  ThrustSoundTimer = mMath::Max(0.0f, ThrustSoundTimer - StepSeconds);
  SpawnTimer = mMath::Max(0.0f, SpawnTimer - StepSeconds);
  if (SpawnTimer == 0.0f) {
    const float r1 = mMath::Rnd();
    mUnit::SpawnAlien(static_cast<int>(KindScale * (r1 * r1)));
    SpawnTimer = mMath::Rnd() + SpawnIntervalBase;
  }
}

// One axis of the border rule: the ship is put back on the border and reflected.
void Bounce(float& position, float& velocity) {
  if (std::fabs(position) > Border) {
    position = std::copysign(Border, position);
    velocity = -velocity;
    if (std::fabs(velocity) > BounceSoundSpeed) PlayEffect(BounceEffect);
  }
}

void MoveShip() {
  mUnit::PlayerX = mUnit::PlayerX + mUnit::PlayerVX * StepSeconds;
  mUnit::PlayerY = mUnit::PlayerY + mUnit::PlayerVY * StepSeconds;
  Bounce(mUnit::PlayerX, mUnit::PlayerVX);
  Bounce(mUnit::PlayerY, mUnit::PlayerVY);
  const float keep = 1.0f - Drag * StepSeconds;
  mUnit::PlayerVX = mUnit::PlayerVX * keep;
  mUnit::PlayerVY = mUnit::PlayerVY * keep;
}

void MoveBullets() {
  int i = 1;
  while (i <= mUnit::BulletCount) {
    mUnit::Bullet& b = Bullets[i];
    if (b.Life > 0.0f) {
      b.Life = b.Life - StepSeconds;
      b.X = b.X + b.VX * StepSeconds;
      b.Y = b.Y + b.VY * StepSeconds;
      ++i;
    } else {
      if (i < mUnit::BulletCount) b = Bullets[mUnit::BulletCount];
      --mUnit::BulletCount;
    }
  }
}

void SteerAlien(mUnit::Alien& a) {
  float aimX = mUnit::PlayerX - a.X;
  float aimY = mUnit::PlayerY - a.Y;
  float speed = AlienSpeedSlow;
  switch (a.Kind) {
    case 1: speed = AlienSpeedFast; break;
    case 2:  // where the ship will be in one second
      aimX = aimX + mUnit::PlayerVX;
      aimY = aimY + mUnit::PlayerVY;
      break;
    case 3:  // the ship plus its velocity turned a quarter turn clockwise
      aimX = aimX - mUnit::PlayerVY;
      aimY = aimY + mUnit::PlayerVX;
      break;
    default: break;
  }
  const double d = std::sqrt(static_cast<double>(aimX) * aimX + static_cast<double>(aimY) * aimY);
  // Sitting exactly on its aim point the alien has no direction: it waits for the next step
  // rather than fill its record with NaN.
  if (d == 0.0) return;
  a.X = static_cast<float>(a.X + aimX / d * StepSeconds * speed);
  a.Y = static_cast<float>(a.Y + aimY / d * StepSeconds * speed);
}

void MoveAliens() {
  int i = 1;
  while (i <= mUnit::AlienCount) {
    mUnit::Alien& a = Aliens[i];
    if (a.Health < 1) {
      if (i < mUnit::AlienCount) a = Aliens[mUnit::AlienCount];
      --mUnit::AlienCount;
    } else {
      SteerAlien(a);
      ++i;
    }
  }
}

void Hit(mUnit::Alien& a, mUnit::Bullet& b) {
  b.Life = 0.0f;
  a.Health = 0;
  Score = Score + 1;
  mParticle::EmitParticles(a.X, a.Y, BurstCount, BurstSpread);
  const float r = mMath::Rnd();
  PlayEffect(KillEffect, KillEffect.PitchFactor + KillPitchSpread * (r - 0.5f));
}

// Every bullet near one alien, in bullet order.
void HitAlien(mUnit::Alien& a) {
  const int column = Lane(a.X);
  const int row = Lane(a.Y);
  for (int w = 0; w < UsedWords; ++w) {
    std::uint64_t near = ColumnsNear[w][column] & RowsNear[w][row];
    while (near != 0) {
      const int j = w * 64 + std::countr_zero(near);
      near &= near - 1;
      mUnit::Bullet& b = Bullets[j];
      if (mMath::Closer(a.X, a.Y, b.X, b.Y, HitDistanceSquared)) Hit(a, b);
    }
  }
}

void HitsAndContact() {
  const bool anyBullet = mUnit::BulletCount > 0;
  if (anyBullet) SortBullets();
  const int aliens = mUnit::AlienCount;
  for (int i = 1; i <= aliens; ++i) {
    mUnit::Alien& a = Aliens[i];
    if (anyBullet) HitAlien(a);
    if (mMath::Closer(a.X, a.Y, mUnit::PlayerX, mUnit::PlayerY, ContactDistanceSquared)) {
      PlayEffect(ContactEffect);
      mGlobal::GameState = mGlobal::StateTitle;
    }
  }
}

}  // namespace

void StepWorld(int ms) {
  StepSeconds = static_cast<float>(ms * MillisecondsToSeconds);
  HandleKeys();
  CountDownAndSpawn();
  MoveShip();
  MoveBullets();
  MoveAliens();
  HitsAndContact();
  mParticle::UpdateParticles(StepSeconds);
}

}  // namespace mPhysics
