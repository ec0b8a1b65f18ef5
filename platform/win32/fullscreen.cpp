// Full screen and the monitor's scale for the Win32 window. The calls that know of a monitor's
// own scale came with Windows 10 (1607); they are looked up, so that an older system still runs
// the game at its system scale.
#include "platform/win32/fullscreen.h"

#include "platform/view.h"

namespace os::fullscreen {

namespace {

constexpr LPARAM PreviouslyDownBit = LPARAM{1} << 30;  // in a key message: a repeat
constexpr LPARAM AltHeldBit = LPARAM{1} << 29;         // in a system key message: Alt is down

using DpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

bool On = false;
RECT WindowedPlace{};  // the window's outer rectangle before it went into full screen

template <typename Call>
Call User32Call(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  return user32 ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int DpiOf(HWND window) {
  static const auto dpiForWindow = User32Call<DpiForWindowCall>("GetDpiForWindow");
  const UINT dpi = dpiForWindow && window ? dpiForWindow(window) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : BaseDpi;
}

int Physical(int logical, int dpi) { return MulDiv(logical, dpi, BaseDpi); }

SIZE FrameFor(int width, int height, DWORD style, int dpi) {
  static const auto adjustForDpi = User32Call<AdjustForDpiCall>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  if (adjustForDpi) {
    adjustForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRect(&frame, style, FALSE);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

bool IsSwitchKey(UINT message, WPARAM w, LPARAM l) {
  if (l & PreviouslyDownBit) return false;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    if (w == VK_F11) return true;
  }
  return message == WM_SYSKEYDOWN && w == VK_RETURN && (l & AltHeldBit);
}

bool IsOn() { return On; }

void Switch(HWND window, DWORD windowedStyle, int clientWidth, int clientHeight) {
  if (!On) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &WindowedPlace) ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    On = true;
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    return;
  }
  On = false;
  SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(windowedStyle | WS_VISIBLE));
  const SIZE frame = FrameFor(clientWidth, clientHeight, windowedStyle, DpiOf(window));
  SetWindowPos(window, HWND_NOTOPMOST, WindowedPlace.left, WindowedPlace.top, frame.cx, frame.cy,
               SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

void PlaceArea(HWND window, int width, int height) {
  if (!On) {
    view::Place(view::Windowed(static_cast<float>(DpiOf(window)) / static_cast<float>(BaseDpi)));
    return;
  }
  RECT client{};
  GetClientRect(window, &client);
  view::Place(
      view::Letterboxed(client.right - client.left, client.bottom - client.top, width, height));
}

}  // namespace os::fullscreen
