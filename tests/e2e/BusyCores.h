// Every core of the machine kept busy for as long as it lives, as a player's machine is when
// something else is building or encoding beside the game: one spinning thread a core, at the
// ordinary priority, so the game's threads and the GL's get only their share.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace e2e {

class BusyCores {
 public:
  BusyCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    for (unsigned i = 0; i < (cores > 0 ? cores : 1); ++i) {
      Spinners.emplace_back([this] {
        while (!Done.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCores() {
    Done = true;
    for (std::thread& spinner : Spinners) spinner.join();
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::atomic<bool> Done{false};
  std::vector<std::thread> Spinners;
};

}  // namespace e2e
