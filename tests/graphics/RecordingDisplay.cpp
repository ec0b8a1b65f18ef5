// The null display, watched: the calls mGL and mDrawing make of it are recorded, and its
// answers are the test's.
#include "tests/graphics/RecordingDisplay.h"

#include <cstdint>
#include <cstdio>

#include "platform/null/null.h"

namespace recording {

std::vector<std::string> Calls;
os::PIXELFORMATDESCRIPTOR Requested{};
int OfferedFormat = 7;
bool ContextFails = false;
bool MakeCurrentFails = false;
bool WindowClosed = false;
char Caption[64] = {};

namespace {
// Never dereferenced: only their addresses are handed around.
std::uint8_t WindowTag;
std::uint8_t ContextTag;

std::string Name(const void* handle) {
  if (handle == nullptr) return "null";
  if (handle == &WindowTag) return "dc";
  if (handle == &ContextTag) return "rc";
  return "other";
}

const bool Watching = [] {
  auto& watch = os::null::Watch;
  watch.ShowGameWindow = [](int, int, const char*, const std::uint8_t*, int, int) {
    Calls.push_back("ShowGameWindow");
  };
  watch.SetWindowCaption = [](const char* text) {
    std::snprintf(Caption, sizeof Caption, "%s", text);
  };
  watch.SwapBuffers = [](os::HDC, bool) { return true; };
  // The window is open unless the test has closed it, shown or not.
  watch.GameWindowId = [](std::uint32_t) -> std::uint32_t { return WindowClosed ? 0 : 1; };
  // After the game's own line on standard error, so that a death test sees both, in order.
  watch.ShowStartFailure = [](const char* line) { std::fprintf(stderr, "shown: %s", line); };
  watch.ChoosePixelFormat = [](os::HDC hdc, const os::PIXELFORMATDESCRIPTOR* pfd, int) {
    Requested = *pfd;
    Calls.push_back("ChoosePixelFormat " + Name(hdc));
    return OfferedFormat;
  };
  watch.SetPixelFormat = [](os::HDC hdc, int format, const os::PIXELFORMATDESCRIPTOR* pfd, bool) {
    Calls.push_back("SetPixelFormat " + Name(hdc) + " " + std::to_string(format) +
                    (pfd == nullptr ? " null" : " pfd"));
    return true;
  };
  watch.wglCreateContext = [](os::HDC hdc, os::HGLRC) {
    Calls.push_back("wglCreateContext " + Name(hdc));
    return ContextFails ? nullptr : Context();
  };
  watch.wglMakeCurrent = [](os::HDC hdc, os::HGLRC context, bool) {
    Calls.push_back("wglMakeCurrent " + Name(hdc) + " " + Name(context));
    return context == nullptr || !MakeCurrentFails;
  };
  watch.wglDeleteContext = [](os::HGLRC context, bool) {
    Calls.push_back("wglDeleteContext " + Name(context));
    return true;
  };
  return true;
}();
}  // namespace

os::HDC Window() { return reinterpret_cast<os::HDC>(&WindowTag); }
os::HGLRC Context() { return reinterpret_cast<os::HGLRC>(&ContextTag); }

}  // namespace recording
