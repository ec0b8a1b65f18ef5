// The fixed tables: the 255-entry limit, a burst cut to the free room, the removal rule with the
// re-examined entry, the spawners' records and their random draws, and particle ageing.
#include <cmath>
#include <numbers>

#include "tests/world/WorldTest.h"

namespace worldtest {
namespace {

using TablesTest = WorldTest;

TEST_F(TablesTest, FireBulletFillsEntry255AndThenAddsNothing) {
  mUnit::BulletCount = 254;
  mUnit::PlayerVX = 50.0f;
  mUnit::FireBullet(1.0f, 2.0f, 0.0f);
  ASSERT_EQ(mUnit::BulletCount, 255);
  const mUnit::Bullet b = mUnit::Bullets[255];
  EXPECT_EQ(b.X, 1.0f);
  EXPECT_EQ(b.Y, 2.0f);
  EXPECT_EQ(b.VX, 50.0f);
  EXPECT_EQ(b.VY, 200.0f);
  EXPECT_EQ(b.Life, 3.0f);

  mUnit::FireBullet(9.0f, 9.0f, 1.0f);
  EXPECT_EQ(mUnit::BulletCount, 255);
  EXPECT_EQ(mUnit::Bullets[255].X, 1.0f);
}

TEST_F(TablesTest, SpawnAlienFillsEntry255AndThenAddsAndDrawsNothing) {
  mMath::SeedRandom(7);
  mUnit::AlienCount = 254;
  mUnit::SpawnAlien(3);
  ASSERT_EQ(mUnit::AlienCount, 255);
  EXPECT_EQ(mUnit::Aliens[255].Kind, 3);
  EXPECT_EQ(mUnit::Aliens[255].Health, 650);

  mUnit::SpawnAlien(0);
  EXPECT_EQ(mUnit::AlienCount, 255);
  EXPECT_EQ(mUnit::Aliens[255].Kind, 3);
  // Only the first spawn drew a number: the next draw is the second of the sequence.
  const float next = mMath::Rnd();
  EXPECT_EQ(next, DrawAfter(7, 1));
}

TEST_F(TablesTest, BulletVelocityAddsTheShipsVelocityAlongTheHeading) {
  struct Case {
    float vx, vy, angle;
    float expectVX, expectVY;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 200.0f},                                // straight down
      {50.0f, 0.0f, std::numbers::pi_v<float> / 2.0f, -150.0f, 0.0f},  // left, against the ship
      {0.0f, -30.0f, std::numbers::pi_v<float>, 0.0f, -230.0f},        // up
  };
  for (const Case& c : cases) {
    mUnit::BulletCount = 0;
    mUnit::PlayerVX = c.vx;
    mUnit::PlayerVY = c.vy;
    mUnit::FireBullet(0.0f, 0.0f, c.angle);
    EXPECT_NEAR(mUnit::Bullets[1].VX, c.expectVX, 1e-4) << "angle " << c.angle;
    EXPECT_NEAR(mUnit::Bullets[1].VY, c.expectVY, 1e-4) << "angle " << c.angle;
  }
}

TEST_F(TablesTest, AliensSpawnOnTheCircleAtTheDrawnAngleWithTheirKindsHealth) {
  for (int kind = 0; kind < 4; ++kind) {
    const std::uint64_t seed = 100 + static_cast<std::uint64_t>(kind);
    const float r = DrawAfter(seed, 0);
    mMath::SeedRandom(seed);
    mUnit::SpawnAlien(kind);
    const mUnit::Alien& a = mUnit::Aliens[mUnit::AlienCount];
    const float theta = r * 6.2831855f;
    EXPECT_EQ(a.X, 384.0f * std::cos(theta));
    EXPECT_EQ(a.Y, 384.0f * std::sin(theta));
    EXPECT_NEAR(std::hypot(a.X, a.Y), 384.0, 1e-3);
    EXPECT_EQ(a.Kind, kind);
    EXPECT_EQ(a.Health, 500 + 50 * kind);
  }
}

TEST_F(TablesTest, BurstsAreCutToTheFreeRoom) {
  struct Case {
    int live, count, expected;
  };
  const Case cases[] = {
      {250, 50, 255}, {255, 50, 255}, {254, 1, 255}, {0, 50, 50},
      {10, 0, 10},    {10, -5, 10},   {0, 300, 255},
  };
  for (const Case& c : cases) {
    mMath::SeedRandom(3);
    mParticle::ParticleCount = c.live;
    mParticle::EmitParticles(0.0f, 0.0f, c.count, 5.0f);
    EXPECT_EQ(mParticle::ParticleCount, c.expected) << c.live << " + " << c.count;
    // Four draws for each particle added, none for the ones cut.
    const float next = mMath::Rnd();
    EXPECT_EQ(next, DrawAfter(3, 4 * (c.expected - c.live))) << c.live << " + " << c.count;
  }
}

TEST_F(TablesTest, ParticlesUseTheirFourDrawsInOrder) {
  const float r1 = DrawAfter(11, 0);
  const float r2 = DrawAfter(11, 1);
  const float r3 = DrawAfter(11, 2);
  const float r4 = DrawAfter(11, 3);
  mMath::SeedRandom(11);
  mParticle::EmitParticles(10.0f, -20.0f, 1, 15.0f);
  const mParticle::Particle& p = mParticle::Particles[1];
  EXPECT_EQ(p.X, 10.0f + (r1 * 2.0f - 1.0f) * 15.0f);
  EXPECT_EQ(p.Y, -20.0f + (r2 * 2.0f - 1.0f) * 15.0f);
  EXPECT_EQ(p.VX, (r3 - 0.5f) * 15.0f * 5.0f);
  EXPECT_EQ(p.VY, (r4 - 0.5f) * 15.0f * 5.0f);
  EXPECT_EQ(p.Life, 1.0f);
}

TEST_F(TablesTest, BurstWithoutSpreadSitsStillOnItsCentre) {
  mParticle::EmitParticles(3.5f, -7.25f, 20, 0.0f);
  ASSERT_EQ(mParticle::ParticleCount, 20);
  for (int i = 1; i <= 20; ++i) {
    const mParticle::Particle& p = mParticle::Particles[i];
    EXPECT_EQ(p.X, 3.5f);
    EXPECT_EQ(p.Y, -7.25f);
    EXPECT_EQ(p.VX, 0.0f);
    EXPECT_EQ(p.VY, 0.0f);
  }
  mParticle::UpdateParticles(0.01f);
  EXPECT_EQ(mParticle::Particles[20].X, 3.5f);
}

// A, B, C with A and C dying: C moves into entry 1 and is looked at there, then B, the survivor,
// is moved once.
TEST_F(TablesTest, UpdateReexaminesTheParticleMovedIntoTheHole) {
  const float dt = 0.01f;
  mParticle::Particles[1] = {0, 0, 0, 0, 0.005f};
  mParticle::Particles[2] = {1.0f, 2.0f, 100.0f, -100.0f, 0.5f};
  mParticle::Particles[3] = {0, 0, 0, 0, dt};  // exactly dt: dies, not moved
  mParticle::ParticleCount = 3;
  mParticle::UpdateParticles(dt);
  ASSERT_EQ(mParticle::ParticleCount, 1);
  const mParticle::Particle& b = mParticle::Particles[1];
  EXPECT_EQ(b.X, 1.0f + dt * 100.0f);
  EXPECT_EQ(b.Y, 2.0f + dt * -100.0f);
  EXPECT_EQ(b.Life, 0.5f - dt);
}

TEST_F(TablesTest, LastParticleDyingOnlyLowersTheCount) {
  mParticle::Particles[1] = {5.0f, 5.0f, 0, 0, 0.5f};
  mParticle::Particles[2] = {7.0f, 7.0f, 1.0f, 1.0f, 0.001f};
  mParticle::ParticleCount = 2;
  mParticle::UpdateParticles(0.01f);
  EXPECT_EQ(mParticle::ParticleCount, 1);
  EXPECT_EQ(mParticle::Particles[2].X, 7.0f);  // left as it was, unmoved
  EXPECT_EQ(mParticle::Particles[1].X, 5.0f);

  mParticle::ParticleCount = 0;
  mParticle::UpdateParticles(0.01f);
  EXPECT_EQ(mParticle::ParticleCount, 0);
}

TEST_F(TablesTest, ParticleIsMovedInExactly100StepsAndRemovedInThe101st) {
  const auto dt = static_cast<float>(10 * mPhysics::MillisecondsToSeconds);
  mParticle::EmitParticles(0.0f, 0.0f, 1, 5.0f);
  int updates = 0;
  while (mParticle::ParticleCount == 1 && updates < 200) {
    mParticle::UpdateParticles(dt);
    ++updates;
  }
  EXPECT_EQ(updates, 101);
}

// The bullet pass removes by the same rule: with A, B, C and B spent, C moves into entry 2 and
// is aged and moved there in the same pass.
TEST_F(TablesTest, BulletPassRemovesAndReexamines) {
  struct Case {
    const char* name;
    std::vector<float> lives;      // Life of the bullets A, B, C, ... before the step
    std::vector<float> survivors;  // X of the bullets left, in table order (X tells them apart)
  };
  const std::vector<Case> cases = {
      {"middle spent", {3, 0, 3}, {0, 2}},
      {"first and last spent", {0, 3, -1}, {1}},
      {"last spent", {3, 3, 0}, {0, 1}},
      {"all spent", {0, 0}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    mPhysics::SpawnTimer = NoSpawn;
    for (std::size_t i = 0; i < c.lives.size(); ++i) {
      mUnit::Bullets[i + 1] = {static_cast<float>(i) * 1000.0f, 0.0f, 0.0f, 100.0f, c.lives[i]};
    }
    mUnit::BulletCount = static_cast<int>(c.lives.size());
    mPhysics::StepWorld(10);
    ASSERT_EQ(mUnit::BulletCount, static_cast<int>(c.survivors.size())) << c.name;
    for (std::size_t i = 0; i < c.survivors.size(); ++i) {
      const mUnit::Bullet& b = mUnit::Bullets[i + 1];
      EXPECT_EQ(b.X, c.survivors[i] * 1000.0f) << c.name;
      EXPECT_EQ(b.Y, 100.0f * mPhysics::StepSeconds) << c.name << ": moved exactly once";
    }
  }
}

}  // namespace
}  // namespace worldtest
