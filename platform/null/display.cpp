// The null machine's window: a record in memory that takes every call the game makes of a
// window, never shows anything and never fails. The GL calls answer as a display with one pixel
// format would, but no GL is behind the context, so a port draws nothing here.
#include <cstdio>

#include "platform/display.h"
#include "platform/null/null.h"
#include "window/fViewport.h"

namespace os {

struct DeviceContext {};
struct GLRenderContext {};

namespace {

constexpr int OnlyFormat = 1;  // the null display's one pixel format

constexpr null::Window StartWindow() {
  null::Window window{};
  window.ExecutionState = ES_CONTINUOUS;
  return window;
}

null::Window NullWindow = StartWindow();
bool CloseAsked = false;
DeviceContext TheDC;
GLRenderContext TheContext;

bool Ours(HDC hdc) { return hdc == &TheDC && NullWindow.Shown; }

}  // namespace

namespace null {

const Window& TheWindow() { return NullWindow; }

void Close() { CloseAsked = true; }

void Reset() {
  NullWindow = StartWindow();
  CloseAsked = false;
  Clock = 0;
  Folder = "./";
  Time = 0.0;
  Watch = {};
}

}  // namespace null

void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight) {
  if (!NullWindow.Shown) {
    NullWindow = StartWindow();
    NullWindow.Shown = true;
    NullWindow.Width = width;
    NullWindow.Height = height;
    std::snprintf(NullWindow.Caption, sizeof NullWindow.Caption, "%s", caption ? caption : "");
  }
  if (null::Watch.ShowGameWindow) {
    null::Watch.ShowGameWindow(width, height, caption, iconRgb, iconWidth, iconHeight);
  }
}

HDC GetGameDC() { return NullWindow.Shown ? &TheDC : nullptr; }

std::uint32_t GameWindowId() {
  const std::uint32_t id = NullWindow.Shown && !NullWindow.Closed ? 1 : 0;
  return null::Watch.GameWindowId ? null::Watch.GameWindowId(id) : id;
}

void SetWindowCaption(const char* text) {
  if (NullWindow.Shown && !NullWindow.Closed && text) {
    std::snprintf(NullWindow.Caption, sizeof NullWindow.Caption, "%s", text);
  }
  if (null::Watch.SetWindowCaption) null::Watch.SetWindowCaption(text);
}

// The null window has no events of its own: only the watcher's, and the close once asked for.
void ProcessMessages() {
  if (NullWindow.Closed) return;
  if (null::Watch.ProcessMessages) null::Watch.ProcessMessages();
  if (CloseAsked) {
    fViewport::Form_Unload();
    NullWindow.Closed = true;
  }
}

std::uint32_t SetThreadExecutionState(std::uint32_t flags) {
  const std::uint32_t before = NullWindow.ExecutionState;
  NullWindow.ExecutionState = flags;
  return null::Watch.SetThreadExecutionState ? null::Watch.SetThreadExecutionState(flags, before)
                                             : before;
}

bool SwapBuffers(HDC hdc) {
  const bool shown = Ours(hdc) && !NullWindow.Closed && NullWindow.Format != 0;
  return null::Watch.SwapBuffers ? null::Watch.SwapBuffers(hdc, shown) : shown;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
  const int format = Ours(hdc) && pfd ? OnlyFormat : 0;
  return null::Watch.ChoosePixelFormat ? null::Watch.ChoosePixelFormat(hdc, pfd, format) : format;
}

bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  const bool set = Ours(hdc) && pfd && format == OnlyFormat;
  if (set) NullWindow.Format = format;
  return null::Watch.SetPixelFormat ? null::Watch.SetPixelFormat(hdc, format, pfd, set) : set;
}

HGLRC wglCreateContext(HDC hdc) {
  HGLRC context = Ours(hdc) && !NullWindow.Closed && NullWindow.Format != 0 ? &TheContext : nullptr;
  return null::Watch.wglCreateContext ? null::Watch.wglCreateContext(hdc, context) : context;
}

bool wglMakeCurrent(HDC hdc, HGLRC context) {
  const bool made = context == nullptr || (Ours(hdc) && context == &TheContext);
  return null::Watch.wglMakeCurrent ? null::Watch.wglMakeCurrent(hdc, context, made) : made;
}

bool wglDeleteContext(HGLRC context) {
  const bool deleted = context == &TheContext;
  return null::Watch.wglDeleteContext ? null::Watch.wglDeleteContext(context, deleted) : deleted;
}

// Standard error, where the game has already written the line, is all a device-less machine has.
void ShowStartFailure(const char* line) {
  if (null::Watch.ShowStartFailure) null::Watch.ShowStartFailure(line);
}

}  // namespace os
