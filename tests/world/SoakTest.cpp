// A long headless game: 100,000 steps of random key states from a fixed seed, a new game whenever
// one ends, and the world's invariants checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/support/Effects.h"
#include "tests/support/World.h"

namespace {

bool Finite(float v) { return std::isfinite(v); }

TEST(SoakTest, HundredThousandStepsOfRandomPlayKeepTheWorldSound) {
  support::StartWorld();
  // The keys have a generator of their own, so choosing them takes no draws from mMath::Rnd.
  std::mt19937 keys(20261218);
  std::bernoulli_distribution flip(0.05);  // each key changes about every 20 steps
  const int controls[] = {mPhysics::KeyLeft, mPhysics::KeyRight, mPhysics::KeyUp,
                          mPhysics::KeyCtrl};
  int games = 0;
  long long points = 0;
  int fullestAliens = 0, fullestParticles = 0;
  for (int s = 0; s < 100'000; ++s) {
    for (int k : controls) {
      // A flip toggles the key, so it stays held or released over many steps, and opposing keys
      // can be down together.
      if (flip(keys)) mInput::Keys[k] = !mInput::Keys[k];
    }
    support::ClearEffects();
    mPhysics::StepWorld(10);

    // The tables run from entry 1 to 255. A count out of range ends the test here, before the
    // loops below use it as an index.
    ASSERT_GE(mUnit::AlienCount, 0);
    ASSERT_LE(mUnit::AlienCount, 255);
    ASSERT_GE(mUnit::BulletCount, 0);
    ASSERT_LE(mUnit::BulletCount, 255);
    ASSERT_GE(mParticle::ParticleCount, 0);
    ASSERT_LE(mParticle::ParticleCount, 255);
    ASSERT_TRUE(Finite(mUnit::PlayerX) && Finite(mUnit::PlayerY) && Finite(mUnit::PlayerVX) &&
                Finite(mUnit::PlayerVY) && Finite(mUnit::PlayerAngle))
        << "step " << s;
    // The border puts the ship back at exactly 256, so equality is allowed.
    ASSERT_LE(std::fabs(mUnit::PlayerX), 256.0f) << "step " << s;
    ASSERT_LE(std::fabs(mUnit::PlayerY), 256.0f) << "step " << s;
    for (int i = 1; i <= mUnit::AlienCount; ++i) {
      const mUnit::Alien& a = mUnit::Aliens[i];
      ASSERT_TRUE(Finite(a.X) && Finite(a.Y)) << "alien " << i << " step " << s;
    }
    for (int i = 1; i <= mUnit::BulletCount; ++i) {
      const mUnit::Bullet& b = mUnit::Bullets[i];
      ASSERT_TRUE(Finite(b.X) && Finite(b.Y) && Finite(b.VX) && Finite(b.VY))
          << "bullet " << i << " step " << s;
    }
    for (int i = 1; i <= mParticle::ParticleCount; ++i) {
      const mParticle::Particle& p = mParticle::Particles[i];
      ASSERT_TRUE(Finite(p.X) && Finite(p.Y) && Finite(p.VX) && Finite(p.VY))
          << "particle " << i << " step " << s;
    }
    fullestAliens = std::max(fullestAliens, mUnit::AlienCount);
    fullestParticles = std::max(fullestParticles, mParticle::ParticleCount);

    // The step that ends a game still runs to its end, so its state has passed the checks above.
    // Only ended games add to points; one still running after the last step is left out.
    if (mGlobal::GameState == mGlobal::StateTitle) {
      ++games;
      points += mPhysics::Score;
      support::NewGame();
    }
  }
  // The play was real: games ended, shots scored, bursts piled up, aliens gathered.
  EXPECT_GT(games, 10);
  EXPECT_GT(points, 50);
  // Thrust alone keeps about 100 sparks alive, one a step for 100 steps, so passing 200 takes
  // bursts of 50 from kills on top.
  EXPECT_GT(fullestParticles, 200);
  // Spawns lie at least 51 steps apart, so a sixth alien comes 255 steps or more after the first.
  EXPECT_GT(fullestAliens, 5);
}

}  // namespace
