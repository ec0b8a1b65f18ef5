// The hit and contact tests give exactly the answers of a double square root compared with 16
// and 24: first for the squared distances themselves, then for float positions, then for whole
// steps, whose hits, contacts and sounds must come out in the order of the plain pass.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/world/WorldTest.h"

namespace worldtest {
namespace {

using support::PlayedEffect;

bool PlainCloser(float ax, float ay, float bx, float by, double limit) {
  const double dx = static_cast<double>(ax) - static_cast<double>(bx);
  const double dy = static_cast<double>(ay) - static_cast<double>(by);
  return std::sqrt(dx * dx + dy * dy) < limit;
}

struct Limit {
  double distance;
  double squared;
};
constexpr Limit Limits[] = {{mPhysics::HitDistance, mPhysics::HitDistanceSquared},
                            {mPhysics::ContactDistance, mPhysics::ContactDistanceSquared}};

// Every double from 200,000 below the squared limit to 200,000 above it.
TEST(DistanceTest, SquaredLimitDecidesLikeTheSquareRootForTheLastDoublesEitherSide) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (const Limit& l : Limits) {
    double below = l.squared, above = l.squared;
    for (int k = 0; k < 200'000; ++k) {
      ASSERT_EQ(std::sqrt(below) < l.distance, below < l.squared) << std::hexfloat << below;
      ASSERT_EQ(std::sqrt(above) < l.distance, above < l.squared) << std::hexfloat << above;
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, inf);
    }
    EXPECT_TRUE(std::sqrt(std::nextafter(l.squared, 0.0)) < l.distance);
    EXPECT_FALSE(std::sqrt(l.squared) < l.distance);
  }
}

// Points a few float steps either side of the circle about several centres, in every direction.
TEST(DistanceTest, CloserAgreesWithTheSquareRootAtFloatPositionsAroundTheCircle) {
  const float centres[][2] = {{0, 0}, {149.65f, -3.3f}, {-255.9f, 255.99f}, {1000.1f, -20.0f}};
  int inside = 0, outside = 0;
  for (const Limit& l : Limits) {
    for (const auto& c : centres) {
      for (int step = 0; step < 720; ++step) {
        const double angle = step * (2.0 * 3.141592653589793 / 720.0);
        const float x0 = static_cast<float>(c[0] + l.distance * std::cos(angle));
        const float y0 = static_cast<float>(c[1] + l.distance * std::sin(angle));
        float x = x0;
        for (int i = 0; i < 4; ++i) x = std::nextafter(x, -INFINITY);
        for (int i = -4; i <= 4; ++i, x = std::nextafter(x, INFINITY)) {
          float y = y0;
          for (int k = 0; k < 4; ++k) y = std::nextafter(y, -INFINITY);
          for (int j = -4; j <= 4; ++j, y = std::nextafter(y, INFINITY)) {
            const bool expected = PlainCloser(c[0], c[1], x, y, l.distance);
            ASSERT_EQ(mMath::Closer(c[0], c[1], x, y, l.squared), expected)
                << c[0] << "," << c[1] << " to " << x << "," << y;
            (expected ? inside : outside) += 1;
          }
        }
      }
    }
  }
  EXPECT_GT(inside, 10000);
  EXPECT_GT(outside, 10000);
}

// Whole steps over full tables. The particle table is full and nothing spawns, so the only draws
// of the step are the pitches of the hit sounds; the plain pass over the positions after the step
// (the hit pass moves nothing) then tells exactly which sounds must have played, in which order.
class StepDistanceTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    mPhysics::SpawnTimer = NoSpawn;
    for (int i = 1; i <= mParticle::MaxLive; ++i) mParticle::Particles[i] = {0, 0, 0, 0, 1.0f};
    mParticle::ParticleCount = mParticle::MaxLive;
  }

  // Steps once from the world as set up and checks every outcome of the hit and contact pass.
  static void StepAndCheck(std::uint64_t seed, const char* what) {
    const int score = mPhysics::Score;
    mMath::SeedRandom(seed);
    mPhysics::StepWorld(10);

    mMath::SeedRandom(seed);
    std::vector<PlayedEffect> expected;
    std::vector<bool> bulletHit(static_cast<std::size_t>(mUnit::BulletCount) + 1);
    int hits = 0;
    bool contact = false;
    for (int i = 1; i <= mUnit::AlienCount; ++i) {
      const mUnit::Alien& a = mUnit::Aliens[i];
      bool alienHit = false;
      for (int j = 1; j <= mUnit::BulletCount; ++j) {
        const mUnit::Bullet& b = mUnit::Bullets[j];
        if (PlainCloser(a.X, a.Y, b.X, b.Y, mPhysics::HitDistance)) {
          expected.push_back({2, 0.0f, 0.4f, 0.5f + 0.1f * (mMath::Rnd() - 0.5f)});
          bulletHit[static_cast<std::size_t>(j)] = true;
          alienHit = true;
          ++hits;
        }
      }
      if (PlainCloser(a.X, a.Y, mUnit::PlayerX, mUnit::PlayerY, mPhysics::ContactDistance)) {
        expected.push_back({3, 0.0f, 1.0f, 0.5f});
        contact = true;
      }
      ASSERT_EQ(a.Health == 0, alienHit) << what << ": alien " << i;
    }
    for (int j = 1; j <= mUnit::BulletCount; ++j) {
      ASSERT_EQ(mUnit::Bullets[j].Life == 0.0f, bulletHit[static_cast<std::size_t>(j)])
          << what << ": bullet " << j;
    }
    EXPECT_EQ(mPhysics::Score - score, hits) << what;
    EXPECT_EQ(mGlobal::GameState == mGlobal::StateTitle, contact) << what;
    ASSERT_EQ(support::EffectCount, static_cast<int>(expected.size())) << what;
    const auto played = support::Effects();
    EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin())) << what;
  }

  // Full tables of aliens and bullets spread over a square of the given half-width about (cx, cy).
  static void Scatter(std::uint64_t seed, float cx, float cy, float half) {
    std::mt19937 gen(static_cast<unsigned>(seed));
    std::uniform_real_distribution<float> offset(-half, half);
    std::uniform_real_distribution<float> speed(-250.0f, 250.0f);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int i = 1; i <= mUnit::MaxLive; ++i)
      AddAlien(kind(gen), cx + offset(gen), cy + offset(gen));
    for (int i = 1; i <= mUnit::MaxLive; ++i) {
      mUnit::Bullets[++mUnit::BulletCount] = {cx + offset(gen), speed(gen), cy + offset(gen),
                                              speed(gen), mUnit::BulletLife};
    }
    mUnit::PlayerVX = speed(gen) * 0.5f;
    mUnit::PlayerVY = speed(gen) * 0.5f;
  }
};

TEST_F(StepDistanceTest, FullTablesSpreadOverTheFieldAndBeyond) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SetUp();
    Scatter(seed, 0.0f, 0.0f, seed % 2 ? 256.0f : 700.0f);
    StepAndCheck(seed, "spread");
  }
}

// Everything in one small square: nearly every pair hits and the log holds tens of thousands
// of sounds, all of which must come in alien-by-alien, bullet-by-bullet order.
TEST_F(StepDistanceTest, FullTablesCrowdedTogether) {
  const float centres[][2] = {{0, 0}, {-250, 240}, {120, -30}};
  std::uint64_t seed = 100;
  for (const auto& c : centres) {
    SetUp();
    Scatter(++seed, c[0], c[1], 20.0f);
    StepAndCheck(seed, "crowded");
  }
}

// Bullets a few float steps either side of 16 units from where each alien ends the step, on every
// side of it. The aliens steer by the ship alone, so a step without bullets finds where they end.
TEST_F(StepDistanceTest, BulletsAtTheLastFloatsEitherSideOfSixteenUnits) {
  std::mt19937 gen(77);
  std::uniform_real_distribution<float> field(-300.0f, 300.0f);
  std::uniform_int_distribution<int> kind(0, 3);
  for (int round = 0; round < 10; ++round) {
    SetUp();
    mUnit::PlayerVX = 40.0f;
    mUnit::PlayerVY = -15.0f;
    for (int i = 1; i <= 20; ++i) AddAlien(kind(gen), field(gen), field(gen));
    support::WorldState start;
    support::SaveWorld(start);
    mPhysics::StepWorld(10);
    std::vector<std::pair<float, float>> ends;
    for (int i = 1; i <= mUnit::AlienCount; ++i)
      ends.emplace_back(mUnit::Aliens[i].X, mUnit::Aliens[i].Y);

    support::RestoreWorld(start);
    support::ClearEffects();
    mGlobal::GameState = mGlobal::StatePlaying;
    // Four aliens, twelve sides, five bullets each: 240 bullets.
    for (std::size_t n = 0; n < 4; ++n) {
      const auto [ax, ay] = ends[n];
      for (int side = 0; side < 12; ++side) {
        const double angle = side * (2.0 * 3.141592653589793 / 12.0) + round * 0.1;
        const float x0 = static_cast<float>(ax + 16.0 * std::cos(angle));
        const float y0 = static_cast<float>(ay + 16.0 * std::sin(angle));
        // Walk outwards along x from two floats inside to two floats outside.
        const float out = std::cos(angle) >= 0 ? INFINITY : -INFINITY;
        float x = std::nextafter(std::nextafter(x0, -out), -out);
        for (int k = 0; k < 5; ++k, x = std::nextafter(x, out)) AddBullet(x, y0);
      }
    }
    StepAndCheck(static_cast<std::uint64_t>(round) + 1, "at sixteen");
  }
}

// An alien ending its step on the float 24 units from the ship, or one float nearer or further:
// walk its start until its end lands there.
TEST_F(StepDistanceTest, AlienAtTheLastFloatsEitherSideOfTwentyFourUnits) {
  const float targets[] = {std::nextafter(24.0f, 0.0f), 24.0f, std::nextafter(24.0f, 100.0f)};
  for (float target : targets) {
    float start = 24.35f;
    float end = 0.0f;
    for (int tries = 0; tries < 200; ++tries) {
      SetUp();
      AddAlien(0, start, 0.0f);
      mPhysics::StepWorld(10);
      end = mUnit::Aliens[1].X;
      if (end == target) break;
      start = std::nextafter(start, end < target ? 100.0f : 0.0f);
    }
    ASSERT_EQ(end, target);
    SetUp();
    AddAlien(0, start, 0.0f);
    StepAndCheck(1, "at twenty-four");
    EXPECT_EQ(mGlobal::GameState == mGlobal::StateTitle, target < 24.0f) << target;
  }
}

}  // namespace
}  // namespace worldtest
