// The global allocation functions, replaced by ones that count and keep to the ceiling.
#include "tests/support/Allocations.h"

#include <cstdlib>
#include <new>

namespace allocations {
std::atomic<long> Count{0};
std::atomic<std::size_t> Ceiling{0};
std::atomic<std::size_t> Largest{0};
}  // namespace allocations

void* operator new(std::size_t size) {
  ++allocations::Count;
  if (allocations::Ceiling.load() != 0) {
    // Noted before the throw below, so a refused request still shows its size in Largest. With a
    // ceiling of 1000, a request of 1000 passes and one of 1001 throws.
    if (size > allocations::Largest.load()) allocations::Largest = size;
    if (size > allocations::Ceiling.load()) throw std::bad_alloc();
  }
  // malloc may answer null for 0 bytes, which would look like a failure here, so an empty request
  // takes 1 byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
