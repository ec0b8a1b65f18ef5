// The global allocation functions, replaced by ones that count before they allocate.
#include "tests/graphics/CountingNew.h"

#include <cstdlib>
#include <new>

namespace countingnew {
std::atomic<long> Allocations{0};
}  // namespace countingnew

void* operator new(std::size_t size) {
  ++countingnew::Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
