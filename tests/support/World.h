// Helpers for tests and benchmarks that drive the world directly: put every variable of the world
// back to its program-start value, and save and restore the whole world around a measured step.
#pragma once

#include <array>

#include "shell/mGlobal.h"
#include "window/mInput.h"
#include "world/mMath.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace support {

struct WorldState {
  std::array<mParticle::Particle, mParticle::TableSize> Particles;
  int ParticleCount;
  std::array<mUnit::Alien, mUnit::TableSize> Aliens;
  int AlienCount;
  float PlayerX, PlayerVX, PlayerY, PlayerVY, PlayerAngle, FireTimer;
  std::array<mUnit::Bullet, mUnit::TableSize> Bullets;
  int BulletCount;
  float ThrustSoundTimer, SpawnTimer;
  int Score;
  float StepSeconds;
};

inline void SaveWorld(WorldState& s) {
  s.Particles = mParticle::Particles;
  s.ParticleCount = mParticle::ParticleCount;
  s.Aliens = mUnit::Aliens;
  s.AlienCount = mUnit::AlienCount;
  s.PlayerX = mUnit::PlayerX;
  s.PlayerVX = mUnit::PlayerVX;
  s.PlayerY = mUnit::PlayerY;
  s.PlayerVY = mUnit::PlayerVY;
  s.PlayerAngle = mUnit::PlayerAngle;
  s.FireTimer = mUnit::FireTimer;
  s.Bullets = mUnit::Bullets;
  s.BulletCount = mUnit::BulletCount;
  s.ThrustSoundTimer = mPhysics::ThrustSoundTimer;
  s.SpawnTimer = mPhysics::SpawnTimer;
  s.Score = mPhysics::Score;
  s.StepSeconds = mPhysics::StepSeconds;
}

inline void RestoreWorld(const WorldState& s) {
  mParticle::Particles = s.Particles;
  mParticle::ParticleCount = s.ParticleCount;
  mUnit::Aliens = s.Aliens;
  mUnit::AlienCount = s.AlienCount;
  mUnit::PlayerX = s.PlayerX;
  mUnit::PlayerVX = s.PlayerVX;
  mUnit::PlayerY = s.PlayerY;
  mUnit::PlayerVY = s.PlayerVY;
  mUnit::PlayerAngle = s.PlayerAngle;
  mUnit::FireTimer = s.FireTimer;
  mUnit::Bullets = s.Bullets;
  mUnit::BulletCount = s.BulletCount;
  mPhysics::ThrustSoundTimer = s.ThrustSoundTimer;
  mPhysics::SpawnTimer = s.SpawnTimer;
  mPhysics::Score = s.Score;
  mPhysics::StepSeconds = s.StepSeconds;
}

// Everything as at program start, the random source at its fixed start, no key held, and a game
// in progress.
inline void StartWorld() {
  RestoreWorld(WorldState{});
  mInput::Keys = {};
  mMath::SeedRandom();
  mGlobal::GameState = mGlobal::StatePlaying;
}

// A mouse press on the title screen: the real new-game reset of the input handlers.
inline void NewGame() { mInput::MouseDown(256, 256, 1); }

}  // namespace support
