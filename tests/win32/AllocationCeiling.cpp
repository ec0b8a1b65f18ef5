// The global allocation functions, replaced by ones that keep to the ceiling.
#include "tests/win32/AllocationCeiling.h"

#include <cstdlib>
#include <new>

namespace ceiling {
// Both forms of new pass one size check before malloc, and the deletes hand the block back to
// free; a ceiling of 0 skips the check.
std::atomic<std::size_t> Bytes{0};
std::atomic<std::size_t> Largest{0};
}  // namespace ceiling

void* operator new(std::size_t size) {
  if (ceiling::Bytes.load() != 0) {
    // Noted before the throw, so a refused size is kept too.
    if (size > ceiling::Largest.load()) ceiling::Largest = size;
    if (size > ceiling::Bytes.load()) throw std::bad_alloc();
  }
  // malloc(0) may return null, which would pass for exhausted memory.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
