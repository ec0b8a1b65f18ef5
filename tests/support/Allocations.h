// The test process's C++ allocations, through global allocation functions of its own: each one
// counted, so that a frame that allocates shows, and each held to a ceiling while a test sets one,
// so that code sizing a buffer from a broken header fails at once instead of taking gigabytes of
// the machine's memory. Linked by the tests that read them (tests/support/Allocations.cpp).
#pragma once

#include <atomic>
#include <cstddef>

namespace allocations {
extern std::atomic<long> Count;  // every allocation so far
// While Ceiling is not 0, any request above it throws std::bad_alloc, and Largest keeps the
// largest request made.
extern std::atomic<std::size_t> Ceiling;
extern std::atomic<std::size_t> Largest;
}  // namespace allocations
