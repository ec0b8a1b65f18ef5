// The game window over Win32: its class, icon and caption, a client area of exactly the size
// asked for, the window procedure that hands its messages to the window's handlers, the pixel
// format with its fallbacks, the WGL context and the buffer swap.
#include "platform/display.h"

// After the game's own declarations: windows.h makes macros of the PFD_ names.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pad.h"
#include "platform/pixel_format.h"
#include "platform/view.h"
#include "platform/win32/fullscreen.h"
#include "platform/win32/pad.h"
#include "window/fViewport.h"

namespace os {

struct DeviceContext {
  HWND Window;       // null before the window is shown and after it has closed
  ::HDC Dc;          // the window's own device context (the class keeps one per window)
  bool Opened;       // the window has been shown; the context outlives a closed window
  int ClosedFormat;  // what ChoosePixelFormat found for the window before it closed; 0: none
  int Width;         // the client area the window is kept at, physical pixels: the size it was
  int Height;        // made with at its monitor's scale
};

namespace {

constexpr const char* ClassName = "VexmoorWindow";
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int ExitStatus = 1;

constexpr WPARAM VirtualKeyMask = 0xFFFF;  // the virtual-key code is the low word
constexpr WPARAM SystemCommandMask =
    0xFFF0;  // the low four bits of a system command are the system's
constexpr SHORT KeyHeldBit = static_cast<SHORT>(0x8000);

constexpr int IconBitsPerPixel = 24;
constexpr int IconBytesPerPixel = 3;
constexpr int DibRowAlignment = 4;   // bytes: every row of a DIB starts on a 4-byte boundary
constexpr int MaskRowAlignment = 2;  // bytes: rows of a monochrome bitmap start on a word

DeviceContext GameDC{nullptr, nullptr, false, 0, 0, 0};
bool FrameAtAnotherSize = false;  // the window has had another size since the last swap
bool NothingDrawn = false;        // the last swap showed nothing, and its pass drew nothing
bool Showing = false;             // ShowGameWindow is showing the window
int AreaWidth = 0;                // the client area the game asked for, logical pixels
int AreaHeight = 0;
bool DisplayHeld = false;  // a game is on: no screensaver and no monitor sleep
std::string Caption;       // the text the window has now

int ModifiersNow() {
  int shift = 0;
  if (GetKeyState(VK_SHIFT) & KeyHeldBit) shift |= fViewport::ShiftBit;
  if (GetKeyState(VK_CONTROL) & KeyHeldBit) shift |= fViewport::CtrlBit;
  if (GetKeyState(VK_MENU) & KeyHeldBit) shift |= fViewport::AltBit;
  return shift;
}

int ButtonsOf(WPARAM held) {
  int bits = 0;
  if (held & MK_LBUTTON) bits |= fViewport::LeftButtonBit;
  if (held & MK_RBUTTON) bits |= fViewport::RightButtonBit;
  if (held & MK_MBUTTON) bits |= fViewport::MiddleButtonBit;
  return bits;
}

// Client pixels, physical, in pixels of the game's own window.
float XOf(LPARAM position) { return view::AreaX(static_cast<float>(GET_X_LPARAM(position))); }
float YOf(LPARAM position) { return view::AreaY(static_cast<float>(GET_Y_LPARAM(position))); }

[[noreturn]] void CannotOpen() {
  // Without a window there is no game; staying alive without one would help no one.
  const DWORD error = GetLastError();
  char reason[256] = {};
  if (error != 0) {
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   reason, sizeof reason, nullptr);
  }
  std::string text = reason;
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "the system has no display for it";
  std::fprintf(stderr, "Vexmoor: cannot open a window: %s\n", text.c_str());
  std::exit(ExitStatus);
}

int ClosestFormat(::HDC dc, const ::PIXELFORMATDESCRIPTOR& request);
::PIXELFORMATDESCRIPTOR LadderRequest();
void KeepWindowSize(HWND window, WPARAM kind, LPARAM size);
void FollowDpi(HWND window, int dpi, const RECT& suggested);

// The close is never refused: the handler runs, then the window goes.
void CloseGameWindow(HWND window) {
  fViewport::Form_Unload();
  // No GL call follows a close: the context lets go of the window before the window goes,
  // so that the driver never draws to a surface that no longer exists.
  if (GameDC.Dc && ::wglGetCurrentDC() == GameDC.Dc) ::wglMakeCurrent(nullptr, nullptr);
  // The device context outlives the window: a window closed before InitGL chose its format
  // still reports the one it would have had, and the game shuts down as ever.
  if (GameDC.Dc) {
    GameDC.ClosedFormat = ::GetPixelFormat(GameDC.Dc);
    if (GameDC.ClosedFormat == 0) GameDC.ClosedFormat = ClosestFormat(GameDC.Dc, LadderRequest());
  }
  DestroyWindow(window);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (fullscreen::IsSwitchKey(message, w, l)) {
        FrameAtAnotherSize = true;
        fullscreen::Switch(window, WindowStyle, GameDC.Width, GameDC.Height);
        return 0;
      }
      KeyboardKeyDown(static_cast<int>(w & VirtualKeyMask), ModifiersNow());
      // Alt and F10 are keys of the system menu as well; Alt+F4 still closes the window.
      if (message == WM_SYSKEYDOWN) break;
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      KeyboardKeyUp(static_cast<int>(w & VirtualKeyMask), ModifiersNow());
      if (message == WM_SYSKEYUP) break;
      return 0;
    case WM_LBUTTONDOWN:
      fViewport::Form_MouseDown(fViewport::LeftButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_RBUTTONDOWN:
      fViewport::Form_MouseDown(fViewport::RightButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_MBUTTONDOWN:
      fViewport::Form_MouseDown(fViewport::MiddleButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_LBUTTONUP:
      fViewport::Form_MouseUp(fViewport::LeftButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_RBUTTONUP:
      fViewport::Form_MouseUp(fViewport::RightButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_MBUTTONUP:
      fViewport::Form_MouseUp(fViewport::MiddleButtonBit, ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_MOUSEMOVE:
      fViewport::Form_MouseMove(ButtonsOf(w), ModifiersNow(), XOf(l), YOf(l));
      return 0;
    case WM_SIZE:
      // Showing the window sends its first size at once; the handler hears it, as every
      // handler, in the message processing.
      if (Showing) {
        PostMessageA(window, WM_SIZE, w, l);
        return 0;
      }
      if (window == GameDC.Window) {
        KeepWindowSize(window, w, l);
        fullscreen::PlaceArea(window, AreaWidth, AreaHeight);
      }
      fViewport::Form_Resize();
      return 0;
    case WM_DPICHANGED:
      if (window == GameDC.Window) FollowDpi(window, HIWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    case WM_SYSCOMMAND:
      // Alt or F10 alone would open the window menu from the keyboard, and its modal loop would
      // hold the game still until the next key; the player's Alt is a key like any other.
      if ((w & SystemCommandMask) == SC_KEYMENU) return 0;
      // The execution state keeps the screen on but, as its documentation says, does not stop
      // a screensaver: while a game is on, the window turns both down itself.
      if (DisplayHeld && ((w & SystemCommandMask) == SC_SCREENSAVE ||
                          (w & SystemCommandMask) == SC_MONITORPOWER)) {
        return 0;
      }
      break;
    case WM_CLOSE: CloseGameWindow(window); return 0;
    case WM_QUERYENDSESSION:
      // A log-off or shut-down is never refused, as no close is.
      return TRUE;
    case WM_ENDSESSION:
      // The session ends for certain (w false: someone refused, and it goes on): the window
      // closes as by its close button. The system may end the process once every window has
      // answered, which can cut short the shutdown that Main runs right after this pass.
      if (w) CloseGameWindow(window);
      return 0;
    case WM_DESTROY:
      if (window == GameDC.Window) {
        GameDC.Window = nullptr;
        GameDC.Dc = nullptr;
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, w, l);
}

// The icon from 24-bit RGB rows, top first: a bottom-up DIB of BGR rows padded to 4 bytes, and
// a mask of all zeros, so that every pixel is opaque.
HICON MakeIcon(const std::uint8_t* rgb, int width, int height) {
  const int rowBytes =
      (width * IconBytesPerPixel + DibRowAlignment - 1) / DibRowAlignment * DibRowAlignment;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = IconBitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ::HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = rgb + static_cast<std::size_t>(y) * width * IconBytesPerPixel;
    std::uint8_t* to = out + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      to[x * 3 + 0] = from[x * 3 + 2];
      to[x * 3 + 1] = from[x * 3 + 1];
      to[x * 3 + 2] = from[x * 3 + 0];
    }
  }
  const int maskRowBytes =
      ((width + 7) / 8 + MaskRowAlignment - 1) / MaskRowAlignment * MaskRowAlignment;
  const std::vector<std::uint8_t> opaque(static_cast<std::size_t>(maskRowBytes) * height, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, opaque.data());
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmMask = mask;
  icon.hbmColor = colour;
  HICON made = mask ? CreateIconIndirect(&icon) : nullptr;
  DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return made;
}

::PIXELFORMATDESCRIPTOR ToGdi(const PIXELFORMATDESCRIPTOR& pfd) {
  static_assert(sizeof(::PIXELFORMATDESCRIPTOR) == sizeof(PIXELFORMATDESCRIPTOR));
  ::PIXELFORMATDESCRIPTOR gdi{};
  std::memcpy(&gdi, &pfd, sizeof gdi);
  return gdi;
}

// A format the game can draw with: GL on a window in RGBA, and at least the rung's sizes.
bool Fits(const ::PIXELFORMATDESCRIPTOR& found, const FormatRung& rung) {
  constexpr DWORD Needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((found.dwFlags & Needed) != Needed || found.iPixelType != PFD_TYPE_RGBA) return false;
  if (rung.DoubleBuffer && !(found.dwFlags & PFD_DOUBLEBUFFER)) return false;
  return found.cColorBits >= rung.ChannelBits * ChannelsOfColour &&
         found.cAlphaBits >= rung.AlphaBits && found.cDepthBits >= rung.DepthBits;
}

// Buffers the game never uses: the fewer a format carries, the better it fits.
int ExtraBits(const ::PIXELFORMATDESCRIPTOR& found) {
  return found.cAccumBits + found.cStencilBits + found.cAuxBuffers;
}

// The system's choice when it fits the rung; otherwise the fitting format with the fewest
// extras. Windows' own choice may pass over alpha, which the game asks for.
int FormatFor(::HDC dc, ::PIXELFORMATDESCRIPTOR request, const FormatRung& rung) {
  request.dwFlags =
      PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (rung.DoubleBuffer ? PFD_DOUBLEBUFFER : 0);
  request.cColorBits = static_cast<BYTE>(rung.ChannelBits * ChannelsOfColour);
  request.cAlphaBits = static_cast<BYTE>(rung.AlphaBits);
  request.cDepthBits = static_cast<BYTE>(rung.DepthBits);
  ::PIXELFORMATDESCRIPTOR found{};
  const int chosen = ::ChoosePixelFormat(dc, &request);
  if (chosen > 0 && DescribePixelFormat(dc, chosen, sizeof found, &found) > 0 && Fits(found, rung))
    return chosen;
  const int count = DescribePixelFormat(dc, 1, sizeof found, nullptr);
  int best = 0;
  int bestExtras = 0;
  for (int format = 1; format <= count; ++format) {
    if (DescribePixelFormat(dc, format, sizeof found, &found) == 0 || !Fits(found, rung)) continue;
    if (best == 0 || ExtraBits(found) < bestExtras) {
      best = format;
      bestExtras = ExtraBits(found);
    }
  }
  return best;
}

// The request itself first, then down the ladder. The first rung is the game's own request,
// so for the game that first try is the ladder's top; another caller's request comes before it.
int ClosestFormat(::HDC dc, const ::PIXELFORMATDESCRIPTOR& request) {
  const FormatRung asked{request.cColorBits / ChannelsOfColour, request.cAlphaBits,
                         request.cDepthBits, (request.dwFlags & PFD_DOUBLEBUFFER) != 0};
  if (const int format = FormatFor(dc, request, asked)) return format;
  for (const FormatRung& rung : FormatLadder) {
    if (const int format = FormatFor(dc, request, rung)) return format;
  }
  return 0;
}

// The game's request, as the ladder's first rung spells it: what a window closed before the
// request came is asked for on its behalf, while it still has its device context.
::PIXELFORMATDESCRIPTOR LadderRequest() {
  ::PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;
  request.nVersion = 1;
  request.iPixelType = PFD_TYPE_RGBA;
  request.iLayerType = PFD_MAIN_PLANE;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.cColorBits = static_cast<BYTE>(FormatLadder[0].ChannelBits * ChannelsOfColour);
  request.cAlphaBits = static_cast<BYTE>(FormatLadder[0].AlphaBits);
  request.cDepthBits = static_cast<BYTE>(FormatLadder[0].DepthBits);
  return request;
}

// The window never changes its own size; whatever else sizes it, it goes back to its size.
// A minimised window is the system's to size until it is restored.
void KeepWindowSize(HWND window, WPARAM kind, LPARAM size) {
  if (kind == SIZE_MINIMIZED || fullscreen::IsOn()) return;
  if (LOWORD(size) == GameDC.Width && HIWORD(size) == GameDC.Height) return;
  FrameAtAnotherSize = true;
  if (kind == SIZE_MAXIMIZED) ShowWindow(window, SW_RESTORE);
  const SIZE frame =
      fullscreen::FrameFor(GameDC.Width, GameDC.Height, WindowStyle, fullscreen::DpiOf(window));
  SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another scale, the window keeps its logical size: its physical size is
// the new scale's, at the place Windows suggests. In full screen only the size to come back to
// changes.
void FollowDpi(HWND window, int dpi, const RECT& suggested) {
  GameDC.Width = fullscreen::Physical(AreaWidth, dpi);
  GameDC.Height = fullscreen::Physical(AreaHeight, dpi);
  if (fullscreen::IsOn()) return;
  FrameAtAnotherSize = true;
  const SIZE frame = fullscreen::FrameFor(GameDC.Width, GameDC.Height, WindowStyle, dpi);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, frame.cx, frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight) {
  if (GameDC.Opened) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HICON icon = iconRgb ? MakeIcon(iconRgb, iconWidth, iconHeight) : nullptr;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC;  // GL keeps drawing on the one device context of the window
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = ClassName;
  if (!RegisterClassExA(&windowClass)) CannotOpen();

  // The frame goes around the client area, which is exactly width x height logical pixels: as
  // many physical pixels at the scale of the monitor the window opens on, known once it exists.
  HWND window = CreateWindowExA(0, ClassName, caption, WindowStyle, 0, 0, width, height, nullptr,
                                nullptr, instance, nullptr);
  if (!window) CannotOpen();
  const int dpi = fullscreen::DpiOf(window);
  const int physicalWidth = fullscreen::Physical(width, dpi);
  const int physicalHeight = fullscreen::Physical(height, dpi);
  const SIZE frame = fullscreen::FrameFor(physicalWidth, physicalHeight, WindowStyle, dpi);
  const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(frame.cx)) / 2);
  const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(frame.cy)) / 2);
  GameDC.Window = window;
  GameDC.Dc = GetDC(window);
  GameDC.Opened = true;
  GameDC.Width = physicalWidth;
  GameDC.Height = physicalHeight;
  AreaWidth = width;
  AreaHeight = height;
  fullscreen::PlaceArea(window, width, height);
  Caption = caption;
  Showing = true;
  SetWindowPos(window, nullptr, x, y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  Showing = false;
}

// A window closed during start-up still leaves its device context to InitGL, so that the
// program goes on to its ordinary shutdown instead of taking the closed window for a display
// without GL.
HDC GetGameDC() { return GameDC.Opened ? &GameDC : nullptr; }

std::uint32_t GameWindowId() {
  // A window handle carries 32 significant bits, also in a 64-bit process.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GameDC.Window));
}

void SetWindowCaption(const char* text) {
  if (!GameDC.Window || !text || Caption == text) return;
  Caption = text;
  SetWindowTextA(GameDC.Window, text);
}

void ProcessMessages() {
  if (GameDC.Window) win32::PollPads();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Asked to end from outside: the window closes as by its close button.
      if (GameDC.Window) SendMessageA(GameDC.Window, WM_CLOSE, 0, 0);
      continue;
    }
    DispatchMessageA(&message);
  }
}

std::uint32_t SetThreadExecutionState(std::uint32_t flags) {
  DisplayHeld = (flags & ES_DISPLAY_REQUIRED) != 0;
  return ::SetThreadExecutionState(flags);
}

// A frame that may have been drawn at another size is dropped, as on every backend.
bool SwapBuffers(HDC hdc) {
  if (!hdc || !hdc->Window || !hdc->Dc || ::GetPixelFormat(hdc->Dc) == 0) return false;
  if (FrameAtAnotherSize) {
    FrameAtAnotherSize = false;
    NothingDrawn = true;
    return false;
  }
  // After a pass that drew nothing there is nothing to show. What GDI answers is no reason to
  // draw nothing next: a format with one buffer has nothing to swap.
  if (!NothingDrawn) ::SwapBuffers(hdc->Dc);
  NothingDrawn = false;
  return true;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd) return 0;
  if (!hdc->Dc) return hdc->ClosedFormat;
  return ClosestFormat(hdc->Dc, ToGdi(*pfd));
}

bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd || format <= 0) return false;
  if (!hdc->Dc) return format == hdc->ClosedFormat;
  const ::PIXELFORMATDESCRIPTOR gdi = ToGdi(*pfd);
  return ::SetPixelFormat(hdc->Dc, format, &gdi) != FALSE;
}

HGLRC wglCreateContext(HDC hdc) {
  if (!hdc || !hdc->Dc) return nullptr;
  return reinterpret_cast<HGLRC>(::wglCreateContext(hdc->Dc));
}

bool wglMakeCurrent(HDC hdc, HGLRC context) {
  // With none current there is nothing to let go of, which is no failure.
  if (!context) return !::wglGetCurrentContext() || ::wglMakeCurrent(nullptr, nullptr) != FALSE;
  if (!hdc || !hdc->Dc) return false;
  return ::wglMakeCurrent(hdc->Dc, reinterpret_cast<::HGLRC>(context)) != FALSE;
}

bool wglDeleteContext(HGLRC context) {
  if (!context) return false;
  return ::wglDeleteContext(reinterpret_cast<::HGLRC>(context)) != FALSE;
}

void ShowStartFailure(const char* line) {
  if (!line) return;
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Owned by the game window, which has the foreground: the box comes up in front of it.
  MessageBoxA(GameDC.Window, text.c_str(), Caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace os
