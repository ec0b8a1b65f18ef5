// The stream feeder of the backends that have threads: a thread of its own that calls
// core::FeedStreams every few milliseconds, with no lock held between the passes.
#pragma once

#include <chrono>

namespace snd::feeder {

// Called by a backend's OpenDevice once its device is open.
void Start(std::chrono::milliseconds period);
// Called by the backend's StopFeeding, and once more as the program ends: returns when the
// thread has stopped.
void Stop();

}  // namespace snd::feeder
