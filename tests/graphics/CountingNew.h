// Counts every C++ allocation of the test process, so a frame that allocates shows.
#pragma once

#include <atomic>

namespace countingnew {
extern std::atomic<long> Allocations;
}  // namespace countingnew
