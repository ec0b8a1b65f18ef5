// The game window over SDL2: its creation with the nearest GL pixel format the display has,
// its caption and icon, the translation of SDL's events into the window's handlers, the GL
// context on it and the buffer swap.
#include "platform/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pad.h"
#include "platform/pixel_format.h"
#include "platform/sdl/fullscreen.h"
#include "platform/sdl/pad.h"
#include "platform/sdl/shader_cache.h"
#include "platform/sdl/x11.h"
#include "platform/virtual_keys.h"
#include "window/fViewport.h"

namespace os {

struct DeviceContext {
  SDL_Window* Window;  // null before the window is shown and after it has closed
  int Format;          // the rung of the format ladder the window was made with; 0: no GL
  bool FormatSet;      // SetPixelFormat has accepted Format
  bool Opened;         // the window has been shown; the context outlives a closed window
  int Width;           // the client area the window was made with and is kept at, pixels
  int Height;
};

namespace {

// SDL fixes the visual when it creates a GL window, before the game's request comes, and refuses
// a visual the display lacks; so the window is made with the first rung of the ladder that X
// accepts. The rung's number, from 1, is the pixel-format index ChoosePixelFormat reports.
constexpr int IconBitsPerPixel = 24;  // RGB, 8 bits each
constexpr int IconBytesPerPixel = 3;

constexpr int FocusLookahead = 64;  // events looked at past a key release; more than keys held

// Drivers that show nothing on any screen. SDL falls back to them when it reaches no display,
// and the game would then run on unseen with no way to close it; they serve only when
// SDL_VIDEODRIVER asks for one by name.
constexpr const char* WindowlessDrivers[] = {"offscreen", "dummy", "evdev"};
constexpr const char* WaylandDriver = "wayland";
constexpr const char* NoDisplayMessage = "Vexmoor: there is no display to open the window on";

// The names the desktop knows the game by: the window's class on X and its app id on Wayland
// are the desktop entry's name, so that a dock groups the window under the entry's icon; the
// application's name is what the screensaver's inhibition and the sound server show.
constexpr const char* AppId = VEXMOOR_APP_ID;
constexpr const char* AppName = "Vexmoor";
constexpr const char* PlayingActivity = "Playing Vexmoor";
constexpr const char* X11ClassVariable = "SDL_VIDEO_X11_WMCLASS";
constexpr const char* WaylandAppIdVariable = "SDL_VIDEO_WAYLAND_WMCLASS";

DeviceContext GameDC{nullptr, 0, false, false, 0, 0};
SDL_Window* SpareWindow = nullptr;  // see SizeBuffersAfresh
bool FrameAtAnotherSize = false;    // the window has had another size since the last swap: the
                                    // frame may have been drawn at it
bool NothingDrawn = false;          // the last swap showed nothing, and its pass drew nothing
std::string Caption;                // the text the window system has now

int ShiftOf(Uint16 mod) {
  int shift = 0;
  if (mod & KMOD_SHIFT) shift |= fViewport::ShiftBit;
  if (mod & KMOD_CTRL) shift |= fViewport::CtrlBit;
  if (mod & KMOD_ALT) shift |= fViewport::AltBit;
  return shift;
}

int ButtonBitOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return fViewport::LeftButtonBit;
    case SDL_BUTTON_RIGHT: return fViewport::RightButtonBit;
    case SDL_BUTTON_MIDDLE: return fViewport::MiddleButtonBit;
    default: return 0;
  }
}

int ButtonBitsOf(Uint32 state) {
  int bits = 0;
  if (state & SDL_BUTTON_LMASK) bits |= fViewport::LeftButtonBit;
  if (state & SDL_BUTTON_RMASK) bits |= fViewport::RightButtonBit;
  if (state & SDL_BUTTON_MMASK) bits |= fViewport::MiddleButtonBit;
  return bits;
}

bool IsWindowless(const char* driver) {
  for (const char* windowless : WindowlessDrivers) {
    if (SDL_strcasecmp(driver, windowless) == 0) return true;
  }
  return false;
}

bool IsAbsolutePath(const char* path) { return path && path[0] == '/'; }

// Wayland's client library finds a compositor only through XDG_RUNTIME_DIR, unless
// WAYLAND_DISPLAY names its socket by full path; without either a try can only fail, and the
// library says so on standard error before SDL moves on.
bool WaylandCanBeReached() {
  return IsAbsolutePath(SDL_getenv("WAYLAND_DISPLAY")) ||
         IsAbsolutePath(SDL_getenv("XDG_RUNTIME_DIR"));
}

// The drivers SDL has that put a window on a screen, in SDL's own order of preference, as the
// list its driver hint takes.
std::string ScreenDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || IsWindowless(driver)) continue;
    if (SDL_strcasecmp(driver, WaylandDriver) == 0 && !WaylandCanBeReached()) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

// Said once, before anything else has started: no window, no sound, nothing left running.
[[noreturn]] void NoDisplay(const char* asked) {
  const char* display = SDL_getenv("DISPLAY");
  if (asked) {
    std::fprintf(stderr, "%s (SDL_VIDEODRIVER=%s opens none)\n", NoDisplayMessage, asked);
  } else if (display && *display) {
    std::fprintf(stderr, "%s (cannot connect to DISPLAY=%s)\n", NoDisplayMessage, display);
  } else {
    std::fprintf(stderr, "%s (DISPLAY is not set)\n", NoDisplayMessage);
  }
  SDL_Quit();
  std::exit(EXIT_FAILURE);
}

// Starts SDL's video on a driver that shows the window to someone; ends the program when none
// can. SDL reports every X event before it handles it, which is how a key release the player
// made is told from those SDL makes up when the focus goes (see ReleasedByFocusLoss).
void StartVideo() {
  // SDL reads the class and app id from its environment when its video starts; a player's own
  // choice stands. The screensaver is SDL's to hold off only when asked (SetThreadExecutionState).
  SDL_setenv(X11ClassVariable, AppId, 0);
  SDL_setenv(WaylandAppIdVariable, AppId, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, AppName);
  SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, PlayingActivity);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  mesa::KeepCacheWhereItCanBeWritten();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && !*asked) asked = nullptr;
  if (!asked) {
    const std::string drivers = ScreenDrivers();
    if (drivers.empty()) NoDisplay(nullptr);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) NoDisplay(asked);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void UseFormatRung(const FormatRung& rung) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rung.ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rung.ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rung.ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, rung.AlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, rung.DepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, rung.DoubleBuffer ? 1 : 0);
}

// The close is never refused: the handler runs, then the window goes.
void CloseGameWindow() {
  if (!GameDC.Window) return;
  fViewport::Form_Unload();
  SDL_DestroyWindow(GameDC.Window);
  GameDC.Window = nullptr;
  if (SpareWindow) SDL_DestroyWindow(SpareWindow);
  SpareWindow = nullptr;
}

bool IsGameWindow(Uint32 windowId) {
  return GameDC.Window && windowId == SDL_GetWindowID(GameDC.Window);
}

// The window never changes its own size. Without a window manager anything can resize it, and
// a frame as large as a resize may ask for is more than the GL's swap can hand the X server;
// so the window goes back to its size, and the viewport rule runs as for any resize. In full
// screen SDL keeps the size asked for until the window comes back out, at that size.
void KeepWindowSize() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(GameDC.Window, &width, &height);
  if (width == GameDC.Width && height == GameDC.Height) return;
  SDL_SetWindowSize(GameDC.Window, GameDC.Width, GameDC.Height);
}

// Every size the window has had counts, not only the one it has when the game looks: the GL
// may have drawn the last frame at a size that something else has already put back. SDL calls
// this as it queues each event, so the size changes that arrive while the frame is drawn are
// seen by the swap that would show it, before the handlers run.
int NoteSizeChange(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      IsGameWindow(event->window.windowID)) {
    FrameAtAnotherSize = true;
  }
  return 0;
}

// The software GL sizes its buffers to the window only when it first draws after a swap, or
// after its context has been bound to another window. A hidden window of the same pixel
// format, made the first time it is needed, serves as that other window.
void SizeBuffersAfresh(SDL_Window* window) {
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!context || SDL_GL_GetCurrentWindow() != window) return;
  if (!SpareWindow)
    SpareWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!SpareWindow) return;
  SDL_GL_MakeCurrent(SpareWindow, context);
  SDL_GL_MakeCurrent(window, context);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  if (!IsGameWindow(event.windowID)) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      KeepWindowSize();
      fullscreen::PlaceArea(GameDC.Window, GameDC.Width, GameDC.Height);
      fViewport::Form_Resize();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      fullscreen::PlaceArea(GameDC.Window, GameDC.Width, GameDC.Height);
      fViewport::Form_Resize();
      break;
    case SDL_WINDOWEVENT_CLOSE: CloseGameWindow(); break;
    default: break;
  }
}

// SDL answers a lost keyboard focus by releasing every held key just before it reports the
// loss. Those releases are SDL's, not the player's: the window never saw the key let go, so
// the game keeps it held until it is pressed and released again with the focus back. SDL
// makes them up while it handles the one X event of the focus change, so they follow each
// other with nothing between them and the loss; a release the player made came with an X
// event of its own, whose report (SDL_SYSWMEVENT) stands between it and what follows.
bool ReleasedByFocusLoss(const SDL_Event& event) {
  if (event.type != SDL_KEYUP) return false;
  SDL_Event next[FocusLookahead];
  const int count =
      SDL_PeepEvents(next, FocusLookahead, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < count; ++i) {
    if (next[i].type == SDL_KEYUP) continue;
    return next[i].type == SDL_WINDOWEVENT && next[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST;
  }
  return false;
}

// Input needs no window test: there is one window, and SDL leaves the window out of a key
// event whenever it believes no window has the focus.
void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (fullscreen::IsSwitchKey(event.key)) {
        fullscreen::Switch(GameDC.Window);
        return;
      }
      // SDL's scancodes are the keys' USB usages, the physical keys the browser names too.
      const int key = VirtualKeyOfUsage(event.key.keysym.scancode);
      if (key == NoVirtualKey) return;
      const int shift = ShiftOf(event.key.keysym.mod);
      if (event.type == SDL_KEYDOWN) {
        KeyboardKeyDown(key, shift);
      } else {
        KeyboardKeyUp(key, shift);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonBitOf(event.button.button);
      if (button == 0) return;
      const int shift = ShiftOf(static_cast<Uint16>(SDL_GetModState()));
      const float x = fullscreen::AreaX(GameDC.Window, event.button.x);
      const float y = fullscreen::AreaY(GameDC.Window, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        fViewport::Form_MouseDown(button, shift, x, y);
      } else {
        fViewport::Form_MouseUp(button, shift, x, y);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      fViewport::Form_MouseMove(ButtonBitsOf(event.motion.state),
                                ShiftOf(static_cast<Uint16>(SDL_GetModState())),
                                fullscreen::AreaX(GameDC.Window, event.motion.x),
                                fullscreen::AreaY(GameDC.Window, event.motion.y));
      return;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); return;
    case SDL_QUIT:
      // A signal to the process, or the end of the last window: either way the window closes.
      CloseGameWindow();
      return;
    default:
      if (GameDC.Window) sdl::HandlePadEvent(event);
      return;
  }
}

}  // namespace

void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t* iconRgb,
                    int iconWidth, int iconHeight) {
  if (GameDC.Opened) return;
  StartVideo();
  // Drawn at the screen's own pixels where a scaled output has more than the window's.
  const Uint32 hidden = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  int rungNumber = 0;
  for (const FormatRung& rung : FormatLadder) {
    ++rungNumber;
    UseFormatRung(rung);
    GameDC.Window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_OPENGL | hidden);
    if (GameDC.Window) {
      GameDC.Format = rungNumber;
      break;
    }
  }
  if (!GameDC.Window) {
    // No GL visual at all: the window still opens, and ChoosePixelFormat reports the lack.
    GameDC.Window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, hidden);
    GameDC.Format = 0;
  }
  if (!GameDC.Window) {
    std::fprintf(stderr, "Vexmoor: cannot open a window: %s\n", SDL_GetError());
    std::exit(EXIT_FAILURE);
  }
  SDL_AddEventWatch(NoteSizeChange, nullptr);
  GameDC.Opened = true;
  GameDC.Width = width;
  GameDC.Height = height;
  Caption = caption;
  if (iconRgb) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(iconRgb), iconWidth, iconHeight, IconBitsPerPixel,
        iconWidth * IconBytesPerPixel, SDL_PIXELFORMAT_RGB24);
    if (icon) {
      SDL_SetWindowIcon(GameDC.Window, icon);
      SDL_FreeSurface(icon);
    }
  }
  SDL_ShowWindow(GameDC.Window);
  sdl::StartPads();
}

// A window closed during start-up still leaves its device context to InitGL, so that the
// program goes on to its ordinary shutdown instead of taking the closed window for a display
// without GL.
HDC GetGameDC() { return GameDC.Opened ? &GameDC : nullptr; }

std::uint32_t GameWindowId() { return GameDC.Window ? SDL_GetWindowID(GameDC.Window) : 0; }

void SetWindowCaption(const char* text) {
  if (!GameDC.Window || !text || Caption == text) return;
  Caption = text;
  SDL_SetWindowTitle(GameDC.Window, text);
}

void ProcessMessages() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // What was queued behind the close belongs to the closed window: no handler runs again.
    if (GameDC.Opened && !GameDC.Window) continue;
    if (!ReleasedByFocusLoss(event)) HandleEvent(event);
  }
}

std::uint32_t SetThreadExecutionState(std::uint32_t flags) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  const std::uint32_t before =
      ES_CONTINUOUS | (SDL_IsScreenSaverEnabled() ? 0 : ES_DISPLAY_REQUIRED);
  if (flags & ES_DISPLAY_REQUIRED) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
    x11::ReleaseScreenSaver(GameDC.Window);
  }
  return before;
}

// A frame that may have been drawn while the window had another size is dropped rather than
// shown, whatever size the window has now: the GL drew it at that size, which may be far more
// than a swap can send. Nor is the next one drawn until the window is at its size on the server,
// where the GL reads the size it draws at: the frame is drawn just after this call. The swap
// after a pass that drew nothing has nothing to show.
bool SwapBuffers(HDC hdc) {
  if (!hdc || !hdc->Window || !hdc->FormatSet) return false;
  SDL_PumpEvents();
  KeepWindowSize();
  // In full screen the window has the monitor's size, not its own.
  int width = hdc->Width;
  int height = hdc->Height;
  if (fullscreen::IsOn(hdc->Window)) SDL_GetWindowSize(hdc->Window, &width, &height);
  if (FrameAtAnotherSize || !x11::HasSizeOnServer(hdc->Window, width, height)) {
    FrameAtAnotherSize = false;
    NothingDrawn = true;
    SizeBuffersAfresh(hdc->Window);
    return false;
  }
  if (!NothingDrawn) SDL_GL_SwapWindow(hdc->Window);
  NothingDrawn = false;
  return true;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd) return 0;
  return hdc->Format;
}

bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd || format <= 0 || format != hdc->Format) return false;
  hdc->FormatSet = true;
  return true;
}

HGLRC wglCreateContext(HDC hdc) {
  if (!hdc || !hdc->Window || !hdc->FormatSet) return nullptr;
  // SDL makes a new context current at once; the call it stands in for does not, so the
  // context that was current before is put back.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(hdc->Window);
  if (context) SDL_GL_MakeCurrent(previous ? previousWindow : nullptr, previous);
  return static_cast<HGLRC>(context);
}

bool wglMakeCurrent(HDC hdc, HGLRC context) {
  if (!context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
  if (!hdc || !hdc->Window) return false;
  return SDL_GL_MakeCurrent(hdc->Window, context) == 0;
}

bool wglDeleteContext(HGLRC context) {
  if (!context) return false;
  SDL_GL_DeleteContext(context);
  return true;
}

// Standard error is where a Linux game tells its player: a terminal's, or the desktop's journal.
void ShowStartFailure(const char*) {}

}  // namespace os
