// The floor of the step benchmarks: StepWorld on an empty world, no key held and no alien due,
// restored the same way as the full and typical steps of bench_world are.
#include <benchmark/benchmark.h>

#include "tests/support/Effects.h"
#include "tests/support/World.h"

namespace {

support::WorldState EmptyWorld;

void BM_StepEmpty(benchmark::State& state) {
  support::StartWorld();
  mPhysics::SpawnTimer = 1.0f;  // seconds: no alien comes in during the step
  support::SaveWorld(EmptyWorld);
  for (auto _ : state) {
    support::RestoreWorld(EmptyWorld);
    support::ClearEffects();
    mPhysics::StepWorld(10);
    benchmark::DoNotOptimize(mPhysics::Score);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_StepEmpty);

}  // namespace

BENCHMARK_MAIN();
