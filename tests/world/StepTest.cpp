// The simulation step: cadences and lifetimes as step counts, ship motion and the border,
// steering by kind, hits and contact, and the order of effects inside one step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/world/WorldTest.h"

namespace worldtest {
namespace {

using support::PlayedEffect;

constexpr float Dt = 0.0099999998f;

float KillPitch(float r) { return 0.5f + 0.1f * (r - 0.5f); }

class StepTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    mPhysics::SpawnTimer = NoSpawn;
  }

  // The steps (from 0) in which the slot was played, over n steps.
  static std::vector<int> StepsPlaying(int slot, int n) {
    std::vector<int> steps;
    for (int s = 0; s < n; ++s) {
      const int before = CountOf(slot);
      mPhysics::StepWorld(10);
      if (CountOf(slot) > before) steps.push_back(s);
    }
    return steps;
  }

  static std::vector<int> Every(int period, int n) {
    std::vector<int> steps;
    for (int s = 0; s < n; s += period) steps.push_back(s);
    return steps;
  }
};

TEST_F(StepTest, StepLengthIsTheFloatNearestTenMilliseconds) {
  mPhysics::StepWorld(10);
  EXPECT_EQ(mPhysics::StepSeconds, 0.0099999998f);
  EXPECT_LT(mPhysics::StepSeconds, 0.01);
}

TEST_F(StepTest, HeldKeysRepeatTheirEffectAtTheirCadence) {
  struct Case {
    const char* name;
    int key;
    PlayedEffect effect;
    int period;  // steps
  };
  const Case cases[] = {
      {"Ctrl fires", mPhysics::KeyCtrl, {1, 0.0f, 0.4f, 0.5f}, 31},
      {"Up thrusts", mPhysics::KeyUp, {4, 0.0f, 0.05f, 1.5f}, 8},
  };
  for (const Case& c : cases) {
    SetUp();
    Hold(c.key);
    EXPECT_EQ(StepsPlaying(c.effect.Slot, 250), Every(c.period, 250)) << c.name;
    EXPECT_EQ(EffectsOf(c.effect.Slot).front(), c.effect) << c.name;
  }
}

TEST_F(StepTest, ThrustLeavesOneSparkEveryStepAtTheShipsPositionBeforeTheMove) {
  Hold(mPhysics::KeyUp);
  mUnit::PlayerX = 40.0f;
  mUnit::PlayerVX = 100.0f;
  for (int s = 1; s <= 60; ++s) {
    const float x = mUnit::PlayerX;
    const float y = mUnit::PlayerY;
    mPhysics::StepWorld(10);
    ASSERT_EQ(mParticle::ParticleCount, s);
    const mParticle::Particle& p = mParticle::Particles[s];
    // Born within 5 units of the ship, then moved once by at most 12.5 units per second.
    EXPECT_LE(std::fabs(p.X - x), 5.0f + 12.5f * Dt);
    EXPECT_LE(std::fabs(p.Y - y), 5.0f + 12.5f * Dt);
  }
}

TEST_F(StepTest, SpawnTimerRunsOutInSteps) {
  struct Case {
    float timer;
    int steps;  // the step, counted from 1, that spawns
  };
  const Case cases[] = {{0.0f, 1}, {0.0099999998f, 1}, {0.5f, 51}, {1.5f, 151}};
  for (const Case& c : cases) {
    SetUp();
    mPhysics::SpawnTimer = c.timer;
    int s = 0;
    while (mUnit::AlienCount == 0 && s < 1000) {
      mPhysics::StepWorld(10);
      ++s;
    }
    EXPECT_EQ(s, c.steps) << "timer " << c.timer;
  }
}

TEST_F(StepTest, AliensFollowEachOtherAfter51To151Steps) {
  mPhysics::SpawnTimer = 0.0f;
  std::vector<int> spawns;
  for (int s = 0; s < 6000; ++s) {
    const int before = mUnit::AlienCount;
    mPhysics::StepWorld(10);
    if (mUnit::AlienCount > before) spawns.push_back(s);
  }
  ASSERT_GT(spawns.size(), 40u);
  EXPECT_EQ(spawns.front(), 0);
  int shortest = 1000, longest = 0;
  for (std::size_t i = 1; i < spawns.size(); ++i) {
    shortest = std::min(shortest, spawns[i] - spawns[i - 1]);
    longest = std::max(longest, spawns[i] - spawns[i - 1]);
  }
  EXPECT_GE(shortest, 51);
  EXPECT_LE(longest, 151);
  EXPECT_LT(shortest, 70);  // the draws cover the range
  EXPECT_GT(longest, 130);
}

// The spawn draws the kind, then SpawnAlien draws the angle, then the next interval.
TEST_F(StepTest, SpawnDrawsKindAngleAndIntervalInThatOrder) {
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    const float r1 = DrawAfter(seed, 0);
    const float angle = DrawAfter(seed, 1) * 6.2831855f;
    const float r2 = DrawAfter(seed, 2);
    SetUp();
    mMath::SeedRandom(seed);
    mPhysics::SpawnTimer = 0.0f;
    mPhysics::StepWorld(10);
    ASSERT_EQ(mUnit::AlienCount, 1);
    const mUnit::Alien& a = mUnit::Aliens[1];
    EXPECT_EQ(a.Kind, static_cast<int>(4.0f * (r1 * r1)));
    // Steered once after the spawn: 0.35 or 0.5 units from its start on the circle.
    EXPECT_NEAR(a.X, 384.0f * std::cos(angle), 0.51);
    EXPECT_NEAR(a.Y, 384.0f * std::sin(angle), 0.51);
    EXPECT_EQ(mPhysics::SpawnTimer, r2 + 0.5f);
  }
}

TEST_F(StepTest, BulletMovesIn301StepsFromTheOneThatFiresItAndGoesInThe302nd) {
  Hold(mPhysics::KeyCtrl);
  mPhysics::StepWorld(10);
  Hold(mPhysics::KeyCtrl, false);
  ASSERT_EQ(mUnit::BulletCount, 1);
  int moves = 1;
  float lastY = mUnit::Bullets[1].Y;
  EXPECT_EQ(lastY, 200.0f * Dt);  // fired and moved in the same step
  int s = 1;
  while (mUnit::BulletCount == 1 && s < 400) {
    mPhysics::StepWorld(10);
    ++s;
    if (mUnit::BulletCount == 1 && mUnit::Bullets[1].Y != lastY) {
      ++moves;
      lastY = mUnit::Bullets[1].Y;
    }
  }
  EXPECT_EQ(moves, 301);
  EXPECT_EQ(s, 302);
}

TEST_F(StepTest, ShotLeavesFromTheShipBeforeItsMoveWithItsVelocityAfterThrust) {
  mUnit::PlayerVX = 100.0f;
  Hold(mPhysics::KeyCtrl);
  Hold(mPhysics::KeyUp);
  mPhysics::StepWorld(10);
  ASSERT_EQ(mUnit::BulletCount, 1);
  const mUnit::Bullet& b = mUnit::Bullets[1];
  const float thrustVY = 200.0f * Dt;
  EXPECT_EQ(b.VX, 100.0f);
  EXPECT_EQ(b.VY, thrustVY + 200.0f);
  EXPECT_EQ(b.X, 0.0f + 100.0f * Dt);
  EXPECT_EQ(b.Y, 0.0f + b.VY * Dt);
  EXPECT_EQ(b.Life, 3.0f - Dt);
  EXPECT_EQ(mUnit::FireTimer, 0.3f - Dt);
}

TEST_F(StepTest, FullBulletTableStillResetsTheTimerAndPlaysTheShot) {
  for (int i = 1; i <= 255; ++i) AddBullet(1000.0f, 1000.0f);
  Hold(mPhysics::KeyCtrl);
  mPhysics::StepWorld(10);
  EXPECT_EQ(mUnit::BulletCount, 255);
  EXPECT_EQ(mUnit::FireTimer, 0.3f - Dt);
  EXPECT_EQ(CountOf(mPhysics::SoundShoot), 1);
}

TEST_F(StepTest, TurningByKeys) {
  struct Case {
    bool left, right;
    float angle;
  };
  const Case cases[] = {
      {true, false, -4.1887903f * Dt}, {false, true, 4.1887903f * Dt}, {true, true, 0.0f}};
  for (const Case& c : cases) {
    SetUp();
    Hold(mPhysics::KeyLeft, c.left);
    Hold(mPhysics::KeyRight, c.right);
    mPhysics::StepWorld(10);
    EXPECT_EQ(mUnit::PlayerAngle, c.angle) << c.left << c.right;
  }
}

// Thrust adds 2 units per second each step and drag takes 1 % off: the speed climbs to 198.
TEST_F(StepTest, ThrustAgainstDragReaches198UnitsPerSecond) {
  Hold(mPhysics::KeyUp);
  float last = 0.0f;
  for (int s = 0; s < 3000; ++s) {
    mUnit::PlayerY = 0.0f;  // a field without borders
    mPhysics::StepWorld(10);
    ASSERT_GE(mUnit::PlayerVY, last);
    ASSERT_LE(mUnit::PlayerVY, 198.01f);
    last = mUnit::PlayerVY;
  }
  EXPECT_NEAR(last, 198.0f, 0.01f);
  EXPECT_EQ(mUnit::PlayerVX, 0.0f);
}

TEST_F(StepTest, BorderPutsTheShipBackReflectsItAndSoundsAboveTenUnitsPerSecond) {
  struct Case {
    const char* name;
    float x, vx, y, vy;
    float expectX, expectY;
    bool bouncesX, bouncesY;
    int sounds;
  };
  const Case cases[] = {
      {"right", 256.0f, 150.0f, 0.0f, 0.0f, 256.0f, 0.0f, true, false, 1},
      {"left", -256.0f, -50.0f, 0.0f, 0.0f, -256.0f, 0.0f, true, false, 1},
      {"bottom, just above 10", 0.0f, 0.0f, 256.0f, 11.0f, 0.0f, 256.0f, false, true, 1},
      {"exactly 10: silent", 256.0f, 10.0f, 0.0f, 0.0f, 256.0f, 0.0f, true, false, 0},
      {"on the border: no bounce", 256.0f, 0.0f, -256.0f, 0.0f, 256.0f, -256.0f, false, false, 0},
      {"through the corner", 256.0f, 100.0f, -256.0f, -100.0f, 256.0f, -256.0f, true, true, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    mUnit::PlayerX = c.x;
    mUnit::PlayerVX = c.vx;
    mUnit::PlayerY = c.y;
    mUnit::PlayerVY = c.vy;
    mPhysics::StepWorld(10);
    const float keep = 1.0f - 1.0f * Dt;
    EXPECT_EQ(mUnit::PlayerX, c.expectX) << c.name;
    EXPECT_EQ(mUnit::PlayerY, c.expectY) << c.name;
    EXPECT_EQ(mUnit::PlayerVX, (c.bouncesX ? -c.vx : c.vx) * keep) << c.name;
    EXPECT_EQ(mUnit::PlayerVY, (c.bouncesY ? -c.vy : c.vy) * keep) << c.name;
    EXPECT_EQ(CountOf(mPhysics::SoundBounce), c.sounds) << c.name;
    for (const auto& e : EffectsOf(mPhysics::SoundBounce)) {
      EXPECT_EQ(e, (PlayedEffect{5, 0.0f, 0.5f, 2.0f})) << c.name;
    }
  }
}

TEST_F(StepTest, EachKindSteersAtItsOwnAimPoint) {
  struct Case {
    const char* name;
    int kind;
    float shipVX, shipVY;
    float speed;
    int aim;  // 0 the ship, 2 one second ahead, 3 the velocity turned clockwise
  };
  const Case cases[] = {
      {"kind 0 chases", 0, 30.0f, 40.0f, 35.0f, 0},
      {"kind 1 is fast", 1, 30.0f, 40.0f, 50.0f, 0},
      {"kind 2 leads", 2, 30.0f, 40.0f, 35.0f, 2},
      {"kind 3 cuts across", 3, 30.0f, 40.0f, 35.0f, 3},
      {"kind 2 at a resting ship", 2, 0.0f, 0.0f, 35.0f, 0},
      {"kind 3 at a resting ship", 3, 0.0f, 0.0f, 35.0f, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    mUnit::PlayerVX = c.shipVX;
    mUnit::PlayerVY = c.shipVY;
    const float ax = 200.0f, ay = -120.0f;
    AddAlien(c.kind, ax, ay);
    mPhysics::StepWorld(10);
    // The ship after its move and drag is what the alien steers by.
    double tx = mUnit::PlayerX, ty = mUnit::PlayerY;
    if (c.aim == 2) {
      tx += mUnit::PlayerVX;
      ty += mUnit::PlayerVY;
    } else if (c.aim == 3) {
      tx -= mUnit::PlayerVY;
      ty += mUnit::PlayerVX;
    }
    const double d = std::hypot(tx - ax, ty - ay);
    const mUnit::Alien& a = mUnit::Aliens[1];
    EXPECT_NEAR(a.X, ax + (tx - ax) / d * Dt * c.speed, 2e-5) << c.name;
    EXPECT_NEAR(a.Y, ay + (ty - ay) / d * Dt * c.speed, 2e-5) << c.name;
  }
}

TEST_F(StepTest, AlienOnItsAimPointStaysWhereItIs) {
  mUnit::PlayerX = 12.5f;
  mUnit::PlayerY = -40.0f;
  AddAlien(0, 12.5f, -40.0f);
  AddAlien(3, 12.5f, -40.0f);
  mPhysics::StepWorld(10);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(mUnit::Aliens[i].X, 12.5f);
    EXPECT_EQ(mUnit::Aliens[i].Y, -40.0f);
  }
  EXPECT_EQ(CountOf(mPhysics::SoundSpawn), 2);
}

TEST_F(StepTest, TwoBulletsOnOneAlienScoreTwiceInBulletOrder) {
  mMath::SeedRandom(5);
  AddAlien(0, 150.0f, 0.0f);  // moves to about (149.65, 0)
  AddBullet(1000.0f, 1000.0f);
  AddBullet(150.0f, 5.0f);
  AddBullet(145.0f, -3.0f);
  mPhysics::StepWorld(10);
  EXPECT_EQ(mPhysics::Score, 2);
  EXPECT_EQ(mUnit::Aliens[1].Health, 0);
  EXPECT_GT(mUnit::Bullets[1].Life, 0.0f);
  EXPECT_EQ(mUnit::Bullets[2].Life, 0.0f);
  EXPECT_EQ(mUnit::Bullets[3].Life, 0.0f);
  // Each hit: a burst of 50 sparks (200 draws), then the draw for the pitch of its sound.
  EXPECT_EQ(mParticle::ParticleCount, 100);
  const std::vector<PlayedEffect> kills = {{2, 0.0f, 0.4f, KillPitch(DrawAfter(5, 200))},
                                           {2, 0.0f, 0.4f, KillPitch(DrawAfter(5, 401))}};
  EXPECT_EQ(EffectsOf(mPhysics::SoundKill), kills);

  // The next step clears the spent bullets and the dead alien before anything moves.
  mPhysics::StepWorld(10);
  EXPECT_EQ(mUnit::AlienCount, 0);
  EXPECT_EQ(mUnit::BulletCount, 1);
  EXPECT_EQ(mUnit::Bullets[1].X, 1000.0f);
}

TEST_F(StepTest, HitPassLooksAtNeitherLifeNorHealth) {
  AddAlien(0, 100.0f, 100.0f);
  AddAlien(0, 104.0f, 100.0f);
  AddBullet(102.0f, 100.0f, 0.005f);  // runs out in this step's bullet pass, still hits both
  mUnit::PlayerX = 110.0f;            // both aliens within 24 of the ship
  mUnit::PlayerY = 110.0f;
  mPhysics::StepWorld(10);
  EXPECT_EQ(mPhysics::Score, 2);
  const std::vector<int> order = [] {
    std::vector<int> slots;
    for (const auto& e : support::Effects()) slots.push_back(e.Slot);
    return slots;
  }();
  // Alien by alien: its hits, then its contact.
  EXPECT_EQ(order, (std::vector<int>{2, 3, 2, 3}));
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateTitle);
}

TEST_F(StepTest, ContactEndsTheGameButTheStepRunsToItsEnd) {
  mParticle::Particles[1] = {0, 0, 0, 0, 0.001f};
  mParticle::ParticleCount = 1;
  AddAlien(0, 10.0f, 0.0f);
  AddAlien(1, -5.0f, 8.0f);
  AddAlien(0, 200.0f, 0.0f);
  mPhysics::StepWorld(10);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateTitle);
  EXPECT_EQ(EffectsOf(mPhysics::SoundSpawn),
            (std::vector<PlayedEffect>(2, PlayedEffect{3, 0.0f, 1.0f, 0.5f})));
  EXPECT_EQ(mParticle::ParticleCount, 0);  // the particle update still ran
}

// The spawn circle passes 21.96 units from a corner of the field: an alien born there catches a
// ship sitting in that corner in the very step that spawns it.
TEST_F(StepTest, AlienSpawnedNearACornerCatchesTheShipThereAtOnce) {
  std::uint64_t seed = 0;
  for (std::uint64_t s = 1; s < 100'000 && seed == 0; ++s) {
    if (std::fabs(DrawAfter(s, 1) - 0.125f) < 0.002f) seed = s;  // the angle draw, near 45 degrees
  }
  ASSERT_NE(seed, 0u);
  mMath::SeedRandom(seed);
  mPhysics::SpawnTimer = 0.0f;
  mUnit::PlayerX = 256.0f;
  mUnit::PlayerY = 256.0f;
  mPhysics::StepWorld(10);
  ASSERT_EQ(mUnit::AlienCount, 1);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateTitle);
  EXPECT_EQ(CountOf(mPhysics::SoundSpawn), 1);
}

TEST_F(StepTest, FirstStepOfAFreshWorldSpawnsAnAlien) {
  mPhysics::SpawnTimer = 0.0f;
  mPhysics::StepWorld(10);
  EXPECT_EQ(mUnit::AlienCount, 1);
  EXPECT_GE(mPhysics::SpawnTimer, 0.5f);
  EXPECT_LT(mPhysics::SpawnTimer, 1.5f);
}

}  // namespace
}  // namespace worldtest
