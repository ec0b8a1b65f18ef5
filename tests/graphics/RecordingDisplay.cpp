// A display that has no window, recording the calls mGL and mDrawing make of it.
#include "tests/graphics/RecordingDisplay.h"

#include <cstdint>
#include <cstdio>


namespace recording {

std::vector<std::string> Calls;
os::PIXELFORMATDESCRIPTOR Requested{};
int OfferedFormat = 7;
bool ContextFails = false;
bool MakeCurrentFails = false;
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
}  // namespace

os::HDC Window() { return reinterpret_cast<os::HDC>(&WindowTag); }
os::HGLRC Context() { return reinterpret_cast<os::HGLRC>(&ContextTag); }

}  // namespace recording

namespace os {

using recording::Calls;
using recording::Name;

void ShowGameWindow(int, int, const char*, const std::uint8_t*, int, int) { Calls.push_back("ShowGameWindow"); }
HDC GetGameDC() { return recording::Window(); }
void SetWindowCaption(const char* text) {
  std::snprintf(recording::Caption, sizeof recording::Caption, "%s", text);
}
void ProcessMessages() {}
bool SwapBuffers(HDC) { return true; }

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
  recording::Requested = *pfd;
  Calls.push_back("ChoosePixelFormat " + Name(hdc));
  return recording::OfferedFormat;
}
bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  Calls.push_back("SetPixelFormat " + Name(hdc) + " " + std::to_string(format) +
                  (pfd == nullptr ? " null" : " pfd"));
  return true;
}
HGLRC wglCreateContext(HDC hdc) {
  Calls.push_back("wglCreateContext " + Name(hdc));
  return recording::ContextFails ? nullptr : recording::Context();
}
bool wglMakeCurrent(HDC hdc, HGLRC context) {
  Calls.push_back("wglMakeCurrent " + Name(hdc) + " " + Name(context));
  return context == nullptr || !recording::MakeCurrentFails;
}
bool wglDeleteContext(HGLRC context) {
  Calls.push_back("wglDeleteContext " + Name(context));
  return true;
}
// After the game's own line on standard error, so that a death test sees both, in order.
void ShowStartFailure(const char* line) { std::fprintf(stderr, "shown: %s", line); }

}  // namespace os
