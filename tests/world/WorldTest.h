// The fixture of the world's tests: a fresh world with a game in progress, an empty effect log,
// and a few helpers to set up the ship, aliens and bullets by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/Effects.h"
#include "tests/support/World.h"

namespace worldtest {

// The draw that follows the first skipped draws after seeding. It reseeds the random source.
inline float DrawAfter(std::uint64_t seed, int skipped) {
  mMath::SeedRandom(seed);
  for (int i = 0; i < skipped; ++i) mMath::Rnd();
  return mMath::Rnd();
}

// Far beyond any test's length, so no alien arrives unless the test wants one.
constexpr float NoSpawn = 1.0e6f;

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::StartWorld();
    support::ClearEffects();
  }

  static void AddAlien(int kind, float x, float y) {
    mUnit::Aliens[++mUnit::AlienCount] = {kind, x, y, mUnit::HealthBase + mUnit::HealthStep * kind};
  }

  // A bullet that stays where it is put.
  static void AddBullet(float x, float y, float life = mUnit::BulletLife) {
    mUnit::Bullets[++mUnit::BulletCount] = {x, 0.0f, y, 0.0f, life};
  }

  static void Hold(int key, bool held = true) { mInput::Keys[key] = held; }

  // The played effects of one slot.
  static std::vector<support::PlayedEffect> EffectsOf(int slot) {
    std::vector<support::PlayedEffect> found;
    for (const auto& e : support::Effects()) {
      if (e.Slot == slot) found.push_back(e);
    }
    return found;
  }

  static int CountOf(int slot) { return static_cast<int>(EffectsOf(slot).size()); }
};

}  // namespace worldtest
