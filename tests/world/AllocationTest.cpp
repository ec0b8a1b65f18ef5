// A step allocates nothing on the heap: every global operator new of this executable is counted
// around 10,000 busy steps (keys held, aliens spawning, shots, hits, bursts, bounces, game ends).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/support/World.h"

namespace {
long long Allocations = 0;

// Windows' C library has no aligned_alloc; its aligned blocks need a free of their own.
#ifdef _WIN32
void* AlignedAlloc(std::size_t align, std::size_t size) { return _aligned_malloc(size, align); }
void AlignedFree(void* p) { _aligned_free(p); }
#else
void* AlignedAlloc(std::size_t align, std::size_t size) { return std::aligned_alloc(align, size); }
void AlignedFree(void* p) { std::free(p); }
#endif
}  // namespace

void* operator new(std::size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++Allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++Allocations;
  const auto a = static_cast<std::size_t>(align);
  if (void* p = AlignedAlloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(AllocationTest, CounterSeesAnAllocation) {
  const long long before = Allocations;
  auto* p = new int(3);
  EXPECT_EQ(Allocations, before + 1);
  delete p;
}

TEST(AllocationTest, TenThousandBusyStepsAllocateNothing) {
  support::StartWorld();
  int scores = 0, games = 0;
  const long long before = Allocations;
  for (int s = 0; s < 10'000; ++s) {
    // Fire and thrust throughout, turning in slow sweeps.
    mInput::Keys[mPhysics::KeyCtrl] = true;
    mInput::Keys[mPhysics::KeyUp] = true;
    mInput::Keys[mPhysics::KeyLeft] = (s / 150) % 3 == 0;
    mInput::Keys[mPhysics::KeyRight] = (s / 150) % 3 == 1;
    mPhysics::StepWorld(10);
    scores += mPhysics::Score;
    if (mGlobal::GameState == mGlobal::StateTitle) {
      ++games;
      support::NewGame();
    }
  }
  EXPECT_EQ(Allocations, before);
  EXPECT_GT(scores, 0);  // the steps were busy: shots hit aliens
  EXPECT_GT(games, 0);
}

}  // namespace
