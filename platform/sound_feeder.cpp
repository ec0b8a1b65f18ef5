// The feeder thread shared by the sound library's backends; only starting and stopping it take
// the lock here, and the core's own lock guards everything it feeds.
#include "platform/sound_feeder.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sound_backend.h"

namespace snd::feeder {
namespace {

std::mutex Lock;
std::condition_variable Wake;
std::thread Feeder;
bool Stopping = false;

void Loop(std::chrono::milliseconds period) {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "sound-feeder");  // so that profilers can tell it apart
#endif
  std::unique_lock<std::mutex> hold(Lock);
  while (!Stopping) {
    Wake.wait_for(hold, period, [] { return Stopping; });
    if (Stopping) break;
    hold.unlock();
    core::FeedStreams();
    hold.lock();
  }
}

// A program that ends without closing the system must not leave the feeder running while the
// thread it runs on is torn down; defined after it, so it is destroyed before it.
struct StopAtExit {
  ~StopAtExit() { Stop(); }
} AtExit;

}  // namespace

void Start(std::chrono::milliseconds period) {
  std::lock_guard<std::mutex> hold(Lock);
  Stopping = false;
  Feeder = std::thread(Loop, period);
}

void Stop() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
  }
  Wake.notify_all();
  if (Feeder.joinable()) Feeder.join();
}

}  // namespace snd::feeder
