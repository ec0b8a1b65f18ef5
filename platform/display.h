// Stand-ins for the windowing, GDI and WGL calls the game makes: the one game window, its
// caption and icon, the processing of its messages, its device context, the pixel format,
// the GL context and the buffer swap. Implemented over SDL2, over Win32, GDI and WGL, or over
// the page's canvas and WebGL in the browser. What follows is all a backend owes the game.
//
// One thread calls everything here, and the fViewport handlers run only inside ProcessMessages
// (never inside another call of this file, a step or a draw). A backend may queue events in
// between as it likes; the handlers see them in the order they happened.
#pragma once

#include <cstdint>

// The handlers' arguments:
// - Key codes are Windows virtual-key codes: letters 65-90 ('A'-'Z'), digits 48-57, keypad
//   digits 96-105, F1-F24 112-135, and for the rest the Windows code of the key (Left 37, Up 38,
//   Right 39, Down 40, Ctrl 17 for either Ctrl, Shift 16, Alt 18, Return 13 for either Enter,
//   Space 32, Escape 27, Tab 9, Backspace 8). A key with no such code is not passed on.
//   The table is platform/virtual_keys.h. SDL and the browser name the physical key (the
//   place on the keyboard, as a US layout labels it); Win32 passes the system's own code.
// - A key held down repeats as the system repeats it: each repeat is one more Form_KeyDown of
//   the same code with no Form_KeyUp between, and the one release is one Form_KeyUp.
// - Losing the focus releases nothing: a key held when another window takes the keyboard stays
//   held for the game until that key is pressed and released again with the focus back. A
//   release the player really made before the focus went is passed on as ever.
// - shift holds fViewport's ShiftBit, CtrlBit and AltBit for the modifiers held at the event;
//   a modifier's own press and release may or may not carry its own bit.
// - Mouse: button is the one bit of the button pressed or let go (left, right, middle; other
//   buttons are not passed on), or for a move the bits of every button held. x and y are client
//   pixels from the client area's top-left corner, x to the right and y downwards; where the
//   system passes on a position outside the area (a drag past its edge) it keeps its sign. The
//   page passes on only what happens over the canvas.
//
// The pad: a game pad of the standard layout (the D-pad, four face buttons, Start, two sticks,
// two triggers) is turned into the same calls, so the game never learns of it. The mapping is
// fixed: the D-pad's left, right and up, and the left stick pushed that way, hold Left (37),
// Right (39) and Up (38); the right trigger pressed past half-way holds Up too; A (the bottom
// face button) and X (the left one) hold Ctrl (17); A and Start each give a left-button click
// (a Form_MouseDown and a Form_MouseUp at once) at the client area's centre, which starts a game
// on the title screen. Its calls carry no shift bits.
// - The stick's dead zone is radial, a quarter of its travel; once past it the stick counts
//   until it is back well inside, so an axis jittering around the edge makes no stream of
//   presses and releases. The trigger's half-way mark is kept the same way.
// - A control held on the keyboard and on the pad at once stays held until both let go: the
//   handlers see one Form_KeyUp, when the last of them lets go. A control's first holder gives
//   its Form_KeyDown; a key's repeats still pass on as repeats.
// - Pads come and go at any time, several at once all count, and a pad pulled out lets go of
//   whatever it held (it can never send those releases itself), unlike the focus rule above.
// - With no pad, no pad library or no pad driver the game runs as without, and says nothing.
// The rule is written once, in platform/pad.h; each backend feeds it the keyboard's keys and its
// pads' state: SDL's game controllers with SDL's own mapping database, XInput's slots 0-3 read
// once each ProcessMessages, the page's gamepads of the "standard" mapping (which a browser
// shows only after the pad's first button press).
//
// The window's size: the window keeps the size it was shown with. When anything else gives it
// another size (a window manager, another program, a maximise), the backend puts it back,
// calls Form_Resize, and drops the frame that may have been drawn meanwhile (see SwapBuffers).
// Form_Resize also runs once when the window is first shown, in the first ProcessMessages, and
// when it is minimised and restored; a minimised window is not sized back, its size is the
// system's until it is restored. Every size counts, not only the last: a window put to 32767 x
// 32767 and back before the game looks has still had a frame drawn at the huge size. The
// browser's canvas has no size of its own to lose: only the first Form_Resize comes about, and
// one more each time the page gives the canvas another size in device pixels.
//
// Full screen and dense screens, which the player asks for and the game never hears of: F11
// and Alt+Enter (on the desktop; the page's button or F11 in the browser) switch between the
// window and a borderless full screen on its monitor at the monitor's own resolution, with no
// mode change, and back to the window at its place and size. Full screen is not another size
// for the rule above, and each switch is one Form_Resize; the keys reach no handler. On a dense
// screen (a scaled Wayland output, Windows at 150%, a browser's devicePixelRatio) the window is
// drawn at its physical pixels. The game draws as ever, as if its width x height client area
// were all there is: the backend places that area in what it draws (platform/view.h; in full
// screen the largest area of its shape, centred, the rest black), the game's glViewport,
// glLineWidth and glPointSize are placed with it (platform/gl_placed.h, included ahead of the
// window's and graphics modules on the desktop; GLFixes.h in the browser), and mouse positions
// reach the handlers in the area's pixels, as if the window were its own size.
//
// The close: a close request (the close button, the page going away, the system asking the
// program to end) is never refused. ProcessMessages runs Form_Unload, then the window goes;
// from then on no handler runs again, GameWindowId is 0, SetWindowCaption does nothing and
// SwapBuffers returns false, but the device context stays (see GetGameDC).
namespace os {

struct DeviceContext;
struct GLRenderContext;
using HDC = DeviceContext*;      // the game window's device context
using HGLRC = GLRenderContext*;  // a GL rendering context

// Called by fViewport::Show at start-up, once (a second call does nothing): creates the window
// with a client area of width x height pixels, the caption and an 18 x 18 icon of 24-bit RGB
// pixels (rows top first), and shows it. Returns at once, before any handler has run. The
// window gets the nearest GL pixel format the display has to the game's request; with none at
// all it still opens, without GL. Ends the program with status 1 and one line on standard
// error when there is no display to show it on: a driver that puts no window on a screen
// counts as none, unless SDL_VIDEODRIVER names it.
void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight);

// Called by Main for InitGL and SwapBuffers: the game window's device context; null before
// the window has been shown. It stays valid after the window has closed, with no window, so
// that a window closed during start-up ends in the ordinary shutdown with status 0 rather
// than being taken for a display without GL.
HDC GetGameDC();

// Called by tests to address events to the window: the window system's id of it (SDL's window
// id, the Win32 window handle, 1 for the page's one canvas), nonzero from ShowGameWindow until
// the window has closed, 0 before and after.
std::uint32_t GameWindowId();

// Called by DrawGame on every game frame. Only a changed text reaches the window system.
void SetWindowCaption(const char* text);

// Called by Main at start-up and at the end of every loop pass: takes every waiting event and
// hands it to the matching fViewport handler, as described above; returns when none is left,
// never waiting for one.
void ProcessMessages();

// Called by Main at the start of every drawing pass: shows the frame drawn last and returns
// true, and the pass draws the next. Returns false and shows nothing when there is nothing to
// show it on (no window, no GL format set), and when the window has had another size since the
// last swap or has one now as the window system holds it: that frame may have been drawn at the
// other size, which may be more than a swap can send, and a frame drawn now would be drawn at
// whatever size the window has at that moment; so the pass draws nothing. The swap after such a
// pass has no frame to show: it shows nothing and returns true, and the frames are drawn at the
// window's own size again.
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

// Called by InitGL, in this order, once each; ShutdownGL calls the last two.
// ChoosePixelFormat: the backend's own index of the closest format it has to the request, found
// by climbing down the ladder of platform/pixel_format.h from the request itself (SDL: the
// rung's number, from 1; Win32: GDI's format index; the page: 1, its canvas's one format); it
// means nothing to the caller but "pass this to SetPixelFormat". 0 only when no GL format can be
// had at all, the one fatal case of the game. A window closed before the call still answers as it
// would have open. A null argument gives 0, null or false throughout.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
// True when the window now has the format; also true for the chosen format of a closed window.
bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
// A context for the window's format, not yet current; null with no window or no format set.
HGLRC wglCreateContext(HDC hdc);
// Makes the context current on the window; null, null: no context current. True on success.
bool wglMakeCurrent(HDC hdc, HGLRC context);
// Deletes a context that is not current; false for null.
bool wglDeleteContext(HGLRC context);

// Called by InitGL when the game cannot start (no GL pixel format, no GL context), after it has
// written its one line to standard error and just before the program ends: tells the player the
// same line where standard error reaches no one. Win32 shows it in a message box over the game
// window, with the window's caption, and returns once the player has dismissed it (a game
// started from Explorer has no standard error); SDL and the page add nothing.
void ShowStartFailure(const char* line);

}  // namespace os
