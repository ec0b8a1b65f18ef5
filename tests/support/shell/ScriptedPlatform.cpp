// The shell's tests over the null platform: its counter follows the test's script, its message
// processing runs the test's hook and closes the window once the script has run out, and the
// calls Main makes of the window and the clock are recorded.
#include <string>

#include "platform/null/null.h"
#include "tests/support/shell/Record.h"

namespace standin {

namespace {

std::uint32_t ScriptedTick(std::uint32_t) {
  std::uint32_t tick = 0;
  if (!Ticks.empty()) {
    tick = Ticks.front();
    Ticks.pop_front();
  }
  Record("GetTickCount");
  return tick;
}

void ProcessMessages() {
  Record("ProcessMessages");
  const int call = MessagesSoFar++;
  if (OnMessages) OnMessages(call);
  if (Ticks.empty()) os::null::Close();
}

void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight) {
  Record("ShowGameWindow(" + std::to_string(width) + "x" + std::to_string(height) + "," + caption +
         ",icon " +
         (iconRgb ? std::to_string(iconWidth) + "x" + std::to_string(iconHeight) : "none") + ")");
}

void Watch() {
  os::null::Watch.GetTickCount = ScriptedTick;
  os::null::Watch.Sleep = [](std::uint32_t ms) { Record("Sleep(" + std::to_string(ms) + ")"); };
  os::null::Watch.ExecutableFolder = [](std::string) { return Folder; };
  os::null::Watch.ProcessMessages = ProcessMessages;
  os::null::Watch.ShowGameWindow = ShowGameWindow;
  os::null::Watch.SetWindowCaption = [](const char* text) {
    Record(std::string("SetWindowCaption(") + text + ")");
  };
  os::null::Watch.SetThreadExecutionState = [](std::uint32_t flags, std::uint32_t) {
    Record((flags & os::ES_DISPLAY_REQUIRED) ? "SetThreadExecutionState(display required)"
                                             : "SetThreadExecutionState(continuous)");
    return os::ES_CONTINUOUS;
  };
  os::null::Watch.SwapBuffers = [](os::HDC hdc, bool) {
    Record(hdc ? "SwapBuffers(dc)" : "SwapBuffers(null)");
    return hdc != nullptr && ++SwapsSoFar != RefusedSwap;
  };
}

// Every test starts on a window not yet shown, with the watcher in place.
void UseScriptedPlatform() {
  os::null::Reset();
  Watch();
}

const bool Installed = [] {
  ResetPlatform = UseScriptedPlatform;
  Watch();
  return true;
}();

}  // namespace

}  // namespace standin
