// A ceiling on the test process's single C++ allocations, so that code sizing a buffer from a
// broken header fails at once in a test instead of taking gigabytes of the machine's memory.
#pragma once

#include <atomic>
#include <cstddef>

namespace ceiling {
// While Bytes is not 0, any request above it throws std::bad_alloc, and Largest keeps the
// largest request made.
extern std::atomic<std::size_t> Bytes;
extern std::atomic<std::size_t> Largest;
}  // namespace ceiling
