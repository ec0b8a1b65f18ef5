// The null platform of the shell's tests: a scripted millisecond counter, a message processing
// that runs the test's hook, and a window and buffer swap that are only recorded.
#include <string>

#include "platform/display.h"
#include "platform/system.h"
#include "tests/support/shell/Record.h"
#include "window/fViewport.h"

namespace os {

struct DeviceContext {};

namespace {
DeviceContext TheDC;
bool WindowShown = false;
}  // namespace

std::uint32_t GetTickCount() {
  std::uint32_t tick = 0;
  if (!standin::Ticks.empty()) {
    tick = standin::Ticks.front();
    standin::Ticks.pop_front();
  }
  standin::Record("GetTickCount");
  return tick;
}

void Sleep(std::uint32_t milliseconds) { standin::Record("Sleep(" + std::to_string(milliseconds) + ")"); }
std::string ExecutableFolder() { return standin::Folder; }
bool FileExists(const std::string&) { return false; }
std::FILE* OpenDataFile(const std::string&) { return nullptr; }
double TimeOfDay() { return 0.0; }

void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb, int iconWidth,
                    int iconHeight) {
  WindowShown = true;
  standin::Record("ShowGameWindow(" + std::to_string(width) + "x" + std::to_string(height) + "," + caption +
                  ",icon " + (iconRgb ? std::to_string(iconWidth) + "x" + std::to_string(iconHeight) : "none") +
                  ")");
}

HDC GetGameDC() { return WindowShown ? &TheDC : nullptr; }
std::uint32_t GameWindowId() { return 0; }
void SetWindowCaption(const char* text) { standin::Record(std::string("SetWindowCaption(") + text + ")"); }

void ProcessMessages() {
  standin::Record("ProcessMessages");
  const int call = standin::MessagesSoFar++;
  if (standin::OnMessages) standin::OnMessages(call);
  if (standin::Ticks.empty()) fViewport::Form_Unload();
}

std::uint32_t SetThreadExecutionState(std::uint32_t flags) {
  standin::Record((flags & ES_DISPLAY_REQUIRED) ? "SetThreadExecutionState(display required)"
                                                : "SetThreadExecutionState(continuous)");
  return ES_CONTINUOUS;
}

bool SwapBuffers(HDC hdc) {
  standin::Record(hdc ? "SwapBuffers(dc)" : "SwapBuffers(null)");
  return hdc != nullptr && ++standin::SwapsSoFar != standin::RefusedSwap;
}

int ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 1; }
bool SetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return true; }
HGLRC wglCreateContext(HDC) { return nullptr; }
bool wglMakeCurrent(HDC, HGLRC) { return true; }
bool wglDeleteContext(HGLRC) { return true; }

}  // namespace os
