// Stand-ins for the windowing, GDI and WGL calls the game makes: the one game window, its
// caption and icon, the processing of its messages, its device context, the pixel format,
// the GL context and the buffer swap. Implemented over SDL2, or over Win32, GDI and WGL.
#pragma once

#include <cstdint>

namespace os {

struct DeviceContext;
struct GLRenderContext;
using HDC = DeviceContext*;      // the game window's device context
using HGLRC = GLRenderContext*;  // a GL rendering context

// Called by fViewport::Show at start-up: creates the window with a client area of
// width x height pixels, the caption and an 18 x 18 icon of 24-bit RGB pixels (rows top
// first), and shows it. Returns at once. The window gets the nearest GL pixel format the
// display has to the game's request; with none at all it opens without GL. Ends the program
// with one line on standard error when there is no display to show it on: a driver that puts
// no window on a screen counts as none, unless SDL_VIDEODRIVER names it.
void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight);

// Called by Main for InitGL and SwapBuffers: the game window's device context; null before
// the window has been shown. It stays valid after the window has closed, with no window.
HDC GetGameDC();

// Called by tests to address events to the window: the window system's id of it (SDL's window
// id, or the Win32 window handle), 0 when there is none.
std::uint32_t GameWindowId();

// Called by DrawGame on every game frame. Only a changed text reaches the window system.
void SetWindowCaption(const char* text);

// Called by Main at start-up and at the end of every loop pass: takes every waiting event
// and hands it to the matching fViewport handler; returns when none is left. A close request
// runs Form_Unload and then destroys the window; a size change puts the window back to its
// size before Form_Resize. The key releases SDL makes up when the
// window loses the focus are not passed on: the window never saw those keys let go.
void ProcessMessages();

// Called by Main at the start of every drawing pass: shows the frame drawn last. A window that
// something else has resized is put back to its own size, and the frame drawn at the other
// size is dropped.
bool SwapBuffers(HDC hdc);

// Called by Main when a game starts and when it ends: with ES_CONTINUOUS | ES_DISPLAY_REQUIRED
// the screen stays on and no screensaver starts, as a player needs while a game is played; with
// ES_CONTINUOUS alone both are the system's again, as on the title screen. Returns the flags
// in force before, 0 when the system refused.
std::uint32_t SetThreadExecutionState(std::uint32_t flags);
constexpr std::uint32_t ES_DISPLAY_REQUIRED = 0x00000002;
constexpr std::uint32_t ES_CONTINUOUS = 0x80000000;

// The pixel-format request and description, laid out as the 40-byte Windows record.
struct PIXELFORMATDESCRIPTOR {
  std::uint16_t nSize;
  std::uint16_t nVersion;
  std::uint32_t dwFlags;
  std::uint8_t iPixelType;
  std::uint8_t cColorBits;
  std::uint8_t cRedBits;
  std::uint8_t cRedShift;
  std::uint8_t cGreenBits;
  std::uint8_t cGreenShift;
  std::uint8_t cBlueBits;
  std::uint8_t cBlueShift;
  std::uint8_t cAlphaBits;
  std::uint8_t cAlphaShift;
  std::uint8_t cAccumBits;
  std::uint8_t cAccumRedBits;
  std::uint8_t cAccumGreenBits;
  std::uint8_t cAccumBlueBits;
  std::uint8_t cAccumAlphaBits;
  std::uint8_t cDepthBits;
  std::uint8_t cStencilBits;
  std::uint8_t cAuxBuffers;
  std::uint8_t iLayerType;
  std::uint8_t bReserved;
  std::uint32_t dwLayerMask;
  std::uint32_t dwVisibleMask;
  std::uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x1;
constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x4;
constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr std::uint8_t PFD_TYPE_RGBA = 0;
constexpr std::uint8_t PFD_MAIN_PLANE = 0;

// Called by InitGL, in this order. ChoosePixelFormat returns the index of the closest format
// the display offers, or 0 when no GL format can be had at all.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
HGLRC wglCreateContext(HDC hdc);
bool wglMakeCurrent(HDC hdc, HGLRC context);  // null, null: no context current
bool wglDeleteContext(HGLRC context);

}  // namespace os
