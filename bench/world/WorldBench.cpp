// Measures StepWorld with every table full (the 255 x 255 hit pass) and under a typical mid-game
// load, beside the plain hit pass that takes a double square root for each of the 65,025 pairs.
// Each measured step starts from the same saved world, so every iteration does the same work;
// the restore is measured on its own too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "tests/support/Effects.h"
#include "tests/support/World.h"

namespace {

support::WorldState FullWorld;
support::WorldState CrowdedWorld;
support::WorldState TypicalWorld;

// Aliens, bullets and particles spread over a square of the given half-width about the ship,
// which sits at the centre, thrusting and firing.
void Populate(int aliens, int bullets, int particles, unsigned seed,
              float half = mPhysics::Border) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> field(-half, half);
  std::uniform_real_distribution<float> speed(-200.0f, 200.0f);
  std::uniform_int_distribution<int> kind(0, 3);
  support::StartWorld();
  for (int i = 1; i <= aliens; ++i) {
    const int k = kind(gen);
    mUnit::Aliens[i] = {k, field(gen), field(gen), mUnit::HealthBase + mUnit::HealthStep * k};
  }
  for (int i = 1; i <= bullets; ++i) {
    mUnit::Bullets[i] = {field(gen), speed(gen), field(gen), speed(gen), mUnit::BulletLife};
  }
  for (int i = 1; i <= particles; ++i) {
    mParticle::Particles[i] = {field(gen), field(gen), speed(gen), speed(gen), 1.0f};
  }
  mUnit::AlienCount = aliens;
  mUnit::BulletCount = bullets;
  mParticle::ParticleCount = particles;
  mUnit::PlayerVX = 40.0f;
  mUnit::PlayerVY = -25.0f;
  mPhysics::SpawnTimer = 0.7f;
  mInput::Keys[mPhysics::KeyUp] = true;
  mInput::Keys[mPhysics::KeyCtrl] = true;
}

// A typical step hits nothing: redraw the layout until the measured step scores no point.
void Prepare() {
  Populate(mUnit::MaxLive, mUnit::MaxLive, mParticle::MaxLive, 2026);
  support::SaveWorld(FullWorld);
  Populate(mUnit::MaxLive, mUnit::MaxLive, mParticle::MaxLive, 2026, 12.0f);
  support::SaveWorld(CrowdedWorld);
  for (unsigned seed = 1;; ++seed) {
    Populate(20, 5, 150, seed);
    support::SaveWorld(TypicalWorld);
    mPhysics::StepWorld(10);
    if (mPhysics::Score == 0 && mGlobal::GameState == mGlobal::StatePlaying) break;
  }
}

void RunSteps(benchmark::State& state, const support::WorldState& world) {
  for (auto _ : state) {
    support::RestoreWorld(world);
    support::ClearEffects();
    mPhysics::StepWorld(10);
    benchmark::DoNotOptimize(mPhysics::Score);
    benchmark::ClobberMemory();
  }
}

void BM_StepFull(benchmark::State& state) {
  RunSteps(state, FullWorld);
  state.counters["hits"] = static_cast<double>(mPhysics::Score);
}

// The worst case: everything within a few units, so nearly all 65,025 pairs hit, each with its
// score, draw and sound.
void BM_StepCrowded(benchmark::State& state) {
  RunSteps(state, CrowdedWorld);
  state.counters["hits"] = static_cast<double>(mPhysics::Score);
}

void BM_StepTypical(benchmark::State& state) { RunSteps(state, TypicalWorld); }

void BM_RestoreOnly(benchmark::State& state) {
  for (auto _ : state) {
    support::RestoreWorld(FullWorld);
    benchmark::ClobberMemory();
  }
}

// The hit pass as the rules first state it: every pair, a double square root each.
void BM_PlainSqrtHitPass(benchmark::State& state) {
  support::RestoreWorld(FullWorld);
  for (auto _ : state) {
    int hits = 0;
    for (int i = 1; i <= mUnit::AlienCount; ++i) {
      const mUnit::Alien& a = mUnit::Aliens[i];
      for (int j = 1; j <= mUnit::BulletCount; ++j) {
        const mUnit::Bullet& b = mUnit::Bullets[j];
        const double dx = static_cast<double>(a.X) - b.X;
        const double dy = static_cast<double>(a.Y) - b.Y;
        if (std::sqrt(dx * dx + dy * dy) < mPhysics::HitDistance) ++hits;
      }
    }
    benchmark::DoNotOptimize(hits);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PlainSqrtHitPass);
BENCHMARK(BM_StepFull);
BENCHMARK(BM_RestoreOnly);
BENCHMARK(BM_StepCrowded);
BENCHMARK(BM_StepTypical);

}  // namespace

int main(int argc, char** argv) {
  Prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
