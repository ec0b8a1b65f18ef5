// The clock, sleeping and the game's folder, in the browser; the time of day, the existence of
// a file and the opening of a data file are posix/system.cpp's. Sleeping hands the thread back to
// the page, which is when it draws, plays and takes input.
#include "platform/system.h"

#include <emscripten.h>

#include <cmath>

#include "platform/web/Leaving.h"

namespace os {

namespace {

constexpr const char* DataFolder = "/";       // where the page's data package puts the files
constexpr double CounterWrap = 4294967296.0;  // 2^32 milliseconds

bool Leaving = false;  // the page is going for good: there is nothing left to hand the thread to

// A sleep the page can end early: the thread goes back to the browser until the time is up.
// clang-format off
EM_ASYNC_JS(void, SleepInPage, (double milliseconds), {
  await new Promise((done) => {
    const timer = setTimeout(done, milliseconds);
    Module.vexmoorEndSleep = () => { clearTimeout(timer); done(); };
  });
  Module.vexmoorEndSleep = null;
});
// clang-format on

// clang-format off
EM_JS(void, EndSleepInPage, (), { if (Module.vexmoorEndSleep) Module.vexmoorEndSleep(); });
// clang-format on

}  // namespace

namespace web {

void EndSleeping() {
  Leaving = true;
  EndSleepInPage();
}

}  // namespace web

std::uint32_t GetTickCount() {
  // Milliseconds since the page began to load; the page is the game's whole system.
  return static_cast<std::uint32_t>(std::fmod(std::floor(emscripten_get_now()), CounterWrap));
}

void Sleep(std::uint32_t milliseconds) {
  if (!Leaving) SleepInPage(milliseconds);
}

std::string ExecutableFolder() { return DataFolder; }

}  // namespace os
