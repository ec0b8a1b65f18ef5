// The game window in the browser: the page's canvas with a WebGL context under emscripten's
// immediate-mode emulation, the caption as the page's title, and the page's key and mouse
// events. The browser delivers events whenever the game sleeps; they wait in a queue here until
// ProcessMessages hands them to the window's handlers, as a window system's queue would. The
// canvas's drawing buffer follows its size on the page in device pixels, and the game's window
// is placed in it (platform/view.h), so that a dense screen, a small one and full screen all
// show the field sharp, at the size the page gives it.
#include "platform/display.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/pad.h"
#include "platform/view.h"
#include "platform/virtual_keys.h"
#include "platform/web/GLFixes.h"
#include "platform/web/Leaving.h"
#include "platform/web/pad.h"
#include "window/fViewport.h"

namespace os {

struct DeviceContext {
  bool Opened;  // the window has been shown
  bool Closed;  // the page is going away; the handlers have seen the close
  bool FormatSet;
};

namespace {

constexpr const char* CanvasSelector = "#canvas";
const char* const PageTarget = EMSCRIPTEN_EVENT_TARGET_WINDOW;
constexpr int WebGLFormat = 1;  // the one pixel format a canvas offers
constexpr int NoFormat = 0;

// The page's held-buttons mask has the same three bits as the handlers' button argument.
constexpr int HeldButtonsMask =
    fViewport::LeftButtonBit | fViewport::RightButtonBit | fViewport::MiddleButtonBit;
constexpr unsigned short PageLeftButton = 0;
constexpr unsigned short PageMiddleButton = 1;
constexpr unsigned short PageRightButton = 2;

enum class MessageKind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Resize, Close };

struct Message {
  MessageKind Kind;
  int Code;  // the virtual-key code, or the button bits
  int Shift;
  float X;  // drawing-buffer pixels from the canvas's left edge
  float Y;  // from its top edge
};

DeviceContext GameDC{false, false, false};
std::string Caption;  // the page's title now
std::vector<Message> Queue;
bool EmulationReady = false;  // the immediate-mode emulation has been set up on the context
int AreaWidth = 0;            // the client area the game asked for, its pixels
int AreaHeight = 0;
int BufferWidth = 0;  // the canvas's drawing buffer now, device pixels
int BufferHeight = 0;
double CssWidth = 0;  // the canvas's size on the page now, CSS pixels
double CssHeight = 0;
double Ratio = 0;  // the device's pixels to the CSS pixel the buffer was sized for

// The drawing buffer at the canvas's size on the page times the device's pixels to the CSS
// pixel, and the game's window placed in it. True when the buffer has another size now.
bool FitCanvas() {
  double width = 0;
  double height = 0;
  emscripten_get_element_css_size(CanvasSelector, &width, &height);
  const double ratio = emscripten_get_device_pixel_ratio();
  Ratio = ratio;
  int bufferWidth = static_cast<int>(std::lround(width * ratio));
  int bufferHeight = static_cast<int>(std::lround(height * ratio));
  if (bufferWidth <= 0 || bufferHeight <= 0) {
    // Not laid out (hidden): the game's own size, one pixel a pixel.
    bufferWidth = AreaWidth;
    bufferHeight = AreaHeight;
    width = AreaWidth;
    height = AreaHeight;
  }
  CssWidth = width;
  CssHeight = height;
  const bool changed = bufferWidth != BufferWidth || bufferHeight != BufferHeight;
  if (changed) {
    BufferWidth = bufferWidth;
    BufferHeight = bufferHeight;
    emscripten_set_canvas_element_size(CanvasSelector, bufferWidth, bufferHeight);
  }
  view::Place(view::Letterboxed(BufferWidth, BufferHeight, AreaWidth, AreaHeight));
  return changed;
}

// A position on the canvas in CSS pixels, in its drawing buffer's pixels.
float BufferX(double cssX) {
  return CssWidth > 0 ? static_cast<float>(cssX * BufferWidth / CssWidth) : 0.0f;
}
float BufferY(double cssY) {
  return CssHeight > 0 ? static_cast<float>(cssY * BufferHeight / CssHeight) : 0.0f;
}

int ShiftOf(bool shift, bool ctrl, bool alt) {
  return (shift ? fViewport::ShiftBit : 0) | (ctrl ? fViewport::CtrlBit : 0) |
         (alt ? fViewport::AltBit : 0);
}

int ButtonBitOf(unsigned short button) {
  switch (button) {
    case PageLeftButton: return fViewport::LeftButtonBit;
    case PageRightButton: return fViewport::RightButtonBit;
    case PageMiddleButton: return fViewport::MiddleButtonBit;
    default: return 0;
  }
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
  bool kept = false;
  const int key = VirtualKeyOfPageCode(event->code, kept);
  if (key == NoVirtualKey) return EM_FALSE;
  const MessageKind kind =
      eventType == EMSCRIPTEN_EVENT_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
  Queue.push_back({kind, key, ShiftOf(event->shiftKey, event->ctrlKey, event->altKey), 0.0f, 0.0f});
  return kept ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
  Message message{
      MessageKind::MouseMove, 0, ShiftOf(event->shiftKey, event->ctrlKey, event->altKey),
      BufferX(static_cast<double>(event->targetX)), BufferY(static_cast<double>(event->targetY))};
  if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    message.Code = event->buttons & HeldButtonsMask;
  } else {
    message.Kind =
        eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? MessageKind::MouseDown : MessageKind::MouseUp;
    message.Code = ButtonBitOf(event->button);
    if (message.Code == 0) return EM_FALSE;
  }
  Queue.push_back(message);
  return EM_FALSE;
}

// The canvas's size on the page, watched: the page's layout and full screen change it. The
// device's pixels to the CSS pixel (a zoom, a move to another screen) are looked at on every
// pass of the game's loop instead, as no event reliably tells of them.
// clang-format off
EM_JS(void, WatchCanvasSize, (), {
  const canvas = document.getElementById('canvas');
  if (window.ResizeObserver) new ResizeObserver(() => _VexmoorCanvasResized()).observe(canvas);
  window.addEventListener('resize', () => _VexmoorCanvasResized());
});
// clang-format on

// A page that really goes away is the window's close, never refused. A page kept in the
// browser's back/forward cache is not closed: when it is shown again the game goes on.
// clang-format off
EM_JS(void, WatchPageGone, (), {
  window.addEventListener('pagehide', (event) => { if (!event.persisted) _VexmoorPageGone(); });
});
// clang-format on

// The canvas's WebGL context, WebGL 2 where the browser has it: WebGL 2 samples the 1024 x 768
// title picture as desktop GL does, WebGL 1 only with the clamping GLFixes gives it. 0 when the
// browser gives the page none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE MakeCanvasContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;  // the canvas is opaque, like a window's client area
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // pixels exactly where GL puts them
  attributes.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(CanvasSelector, &attributes);
  if (context <= 0) {
    attributes.majorVersion = 1;
    context = emscripten_webgl_create_context(CanvasSelector, &attributes);
  }
  return context > 0 ? context : 0;
}

// A GPU reset or a driver update takes the canvas's context away. Kept (its default prevented),
// the browser gives it back empty once it can, between two passes of the game; what the game
// had put in it goes back in then, and the game draws on as before. Meanwhile it plays on
// without a picture.
EM_BOOL KeepLostContext(int, const void*, void*) { return EM_TRUE; }
EM_BOOL RefillRestoredContext(int, const void*, void*) {
  webgl::RestoreContext();
  return EM_TRUE;
}

void WatchContextLoss() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  emscripten_set_webglcontextlost_callback(CanvasSelector, nullptr, EM_TRUE, KeepLostContext);
  emscripten_set_webglcontextrestored_callback(CanvasSelector, nullptr, EM_TRUE,
                                               RefillRestoredContext);
}

// The context ChoosePixelFormat made to learn that one can be had, until wglCreateContext
// hands it out: a canvas only ever has the one, and making a second on a canvas of its own
// would cost the start a GPU set-up.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ChosenContext = 0;

void Dispatch(const Message& message) {
  switch (message.Kind) {
    case MessageKind::KeyDown: KeyboardKeyDown(message.Code, message.Shift); return;
    case MessageKind::KeyUp: KeyboardKeyUp(message.Code, message.Shift); return;
    case MessageKind::MouseDown:
      fViewport::Form_MouseDown(message.Code, message.Shift, view::AreaX(message.X),
                                view::AreaY(message.Y));
      return;
    case MessageKind::MouseUp:
      fViewport::Form_MouseUp(message.Code, message.Shift, view::AreaX(message.X),
                              view::AreaY(message.Y));
      return;
    case MessageKind::MouseMove:
      fViewport::Form_MouseMove(message.Code, message.Shift, view::AreaX(message.X),
                                view::AreaY(message.Y));
      return;
    case MessageKind::Resize: fViewport::Form_Resize(); return;
    case MessageKind::Close:
      fViewport::Form_Unload();
      GameDC.Closed = true;
      return;
  }
}

}  // namespace

}  // namespace os

// The browser fires no timer for a page that has gone: the game's sleep ends at once, and its
// next pass sees the close while the page is still there.
// The canvas has another size on the page, or the screen another density: a resize of the
// window, heard by the handlers like any other, when the drawing buffer has another size.
extern "C" EMSCRIPTEN_KEEPALIVE void VexmoorCanvasResized() {
  if (!os::GameDC.Opened || os::GameDC.Closed) return;
  if (os::FitCanvas()) os::Queue.push_back({os::MessageKind::Resize, 0, 0, 0.0f, 0.0f});
}

extern "C" EMSCRIPTEN_KEEPALIVE void VexmoorPageGone() {
  os::Queue.push_back({os::MessageKind::Close, 0, 0, 0.0f, 0.0f});
  os::web::EndSleeping();
}

namespace os {

// The window's icon is the page's own, a file beside it (vexmoor.png) that the browser has
// before the game starts: drawing this one would wait on the GPU before the canvas's context.
void ShowGameWindow(int width, int height, const char* caption, const std::uint8_t*, int, int) {
  if (GameDC.Opened) return;
  GameDC.Opened = true;
  // The page lays the canvas out at the window's size in CSS pixels, smaller where the screen has
  // less room; the drawing buffer has one pixel for each of the screen's.
  AreaWidth = width;
  AreaHeight = height;
  FitCanvas();
  Caption = caption;
  emscripten_set_window_title(caption);
  emscripten_set_keydown_callback(PageTarget, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(PageTarget, nullptr, EM_TRUE, OnKey);
  emscripten_set_mousedown_callback(CanvasSelector, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(CanvasSelector, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(CanvasSelector, nullptr, EM_TRUE, OnMouse);
  WatchPageGone();
  WatchCanvasSize();
  Queue.push_back(
      {MessageKind::Resize, 0, 0, 0.0f, 0.0f});  // a window's first resize comes with its showing
}

HDC GetGameDC() { return GameDC.Opened ? &GameDC : nullptr; }

// The page's one window is its canvas: 1 while it is shown. Tests find the canvas by its id.
std::uint32_t GameWindowId() { return GameDC.Opened && !GameDC.Closed ? 1 : 0; }

void SetWindowCaption(const char* text) {
  if (!GameDC.Opened || GameDC.Closed || !text || Caption == text) return;
  Caption = text;
  emscripten_set_window_title(text);
}

// The handlers never hand the thread back to the page, so nothing joins the queue meanwhile.
void ProcessMessages() {
  if (GameDC.Opened && !GameDC.Closed && emscripten_get_device_pixel_ratio() != Ratio)
    VexmoorCanvasResized();
  for (const Message& message : Queue) {
    if (!GameDC.Closed) Dispatch(message);
  }
  Queue.clear();
  if (GameDC.Opened && !GameDC.Closed) web::PollPads();
}

// The browser shows what was drawn when the game next hands the thread back, at its sleep.
// A page has no say over the screen's sleep here: the browser keeps it, as before.
std::uint32_t SetThreadExecutionState(std::uint32_t) { return 0; }

bool SwapBuffers(HDC hdc) { return hdc && !hdc->Closed && hdc->FormatSet; }

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd) return NoFormat;
  if (ChosenContext == 0) ChosenContext = MakeCanvasContext();
  return ChosenContext != 0 ? WebGLFormat : NoFormat;
}

bool SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!hdc || !pfd || format != WebGLFormat) return false;
  hdc->FormatSet = true;
  return true;
}

HGLRC wglCreateContext(HDC hdc) {
  if (!hdc || hdc->Closed || !hdc->FormatSet) return nullptr;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = ChosenContext;
  ChosenContext = 0;
  if (context == 0) context = MakeCanvasContext();
  if (context == 0) return nullptr;
  WatchContextLoss();
  return reinterpret_cast<HGLRC>(static_cast<std::intptr_t>(context));
}

bool wglMakeCurrent(HDC hdc, HGLRC context) {
  if (!context) return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
  if (!hdc) return false;
  const auto handle =
      static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context));
  if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  if (!EmulationReady) {
    // The immediate-mode emulation sets itself up from the callbacks a new context runs.
    // clang-format off
    EM_ASM({
      Module.useWebGL = true;
      Browser.moduleContextCreatedCallbacks.forEach(function(callback) { callback(); });
    });
    // clang-format on
    EmulationReady = true;
  }
  return true;
}

bool wglDeleteContext(HGLRC context) {
  if (!context) return false;
  const auto handle =
      static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context));
  return emscripten_webgl_destroy_context(handle) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The page's standard error is its console, where the line has gone already.
void ShowStartFailure(const char*) {}

}  // namespace os
