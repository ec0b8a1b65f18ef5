// The conformance suites' machine in a page: the browser's own input, made by the page's driver
// (tests/web/display_contract.test.mjs) as the browser makes a player's, and what the page holds.
// Each request goes to the driver's window.vexmoorMachine and waits for it with the thread
// handed back to the page, so that the events it brings are delivered meanwhile.
#include <emscripten.h>

#include <string>

#include "tests/contract/Backend.h"
#include "window/fViewport.h"

namespace contract {

namespace {

// clang-format off
EM_ASYNC_JS(int, AskMachine, (const char* request), {
  return (await window.vexmoorMachine(UTF8ToString(request))) ? 1 : 0;
});
// clang-format on

// A request the page does not wait for: the one that ends the page.
// clang-format off
EM_JS(void, TellMachine, (const char* request), { window.vexmoorMachine(UTF8ToString(request)); });
// clang-format on

// clang-format off
EM_JS(int, CanvasSide, (int vertical), {
  const box = document.getElementById('canvas').getBoundingClientRect();
  return Math.round(vertical ? box.height : box.width);
});
// clang-format on

// clang-format off
EM_JS(void, PageTitle, (char* text, int size), { stringToUTF8(document.title, text, size); });
// clang-format on

// clang-format off
EM_JS(double, PageMilliseconds, (), { return performance.now(); });
// clang-format on

bool Ask(const std::string& request) { return AskMachine(request.c_str()) != 0; }

// The browser's names for the keys: the physical key, as KeyboardEvent.code gives it.
const char* PageCode(Key key) {
  switch (key) {
    case Key::Left: return "ArrowLeft";
    case Key::Right: return "ArrowRight";
    case Key::Up: return "ArrowUp";
    case Key::Down: return "ArrowDown";
    case Key::Ctrl: return "ControlLeft";
    case Key::Shift: return "ShiftLeft";
    case Key::Alt: return "AltLeft";
    case Key::Space: return "Space";
    case Key::Return: return "Enter";
    case Key::Escape: return "Escape";
    case Key::Tab: return "Tab";
    case Key::Backspace: return "Backspace";
    case Key::A: return "KeyA";
    case Key::M: return "KeyM";
    case Key::Z: return "KeyZ";
    case Key::Digit0: return "Digit0";
    case Key::Digit9: return "Digit9";
    case Key::F1: return "F1";
    case Key::F12: return "F12";
  }
  return "";
}

// The browser's names for the buttons.
const char* PageButton(int bit) {
  if (bit == fViewport::LeftButtonBit) return "left";
  if (bit == fViewport::MiddleButtonBit) return "middle";
  return "right";
}

std::string At(int x, int y) { return " " + std::to_string(x) + " " + std::to_string(y); }

}  // namespace

bool PressKey(Key key) { return Ask(std::string("keydown ") + PageCode(key)); }
bool ReleaseKey(Key key) { return Ask(std::string("keyup ") + PageCode(key)); }
// A key pressed again while it is held is the browser's repeat of it.
bool RepeatKey(Key key) { return Ask(std::string("repeat ") + PageCode(key)); }

bool PressButton(int bit, int x, int y) {
  return Ask(std::string("mousedown ") + PageButton(bit) + At(x, y));
}
bool ReleaseButton(int bit, int x, int y) {
  return Ask(std::string("mouseup ") + PageButton(bit) + At(x, y));
}
bool MovePointer(int x, int y) { return Ask("mousemove" + At(x, y)); }

// Another page of the browser comes to the front and takes the keyboard.
bool TakeFocusAway() { return Ask("focusaway"); }
bool GiveFocusBack() { return Ask("focusback"); }

// The browser's window takes the size: the page's viewport with it.
bool ResizeFromOutside(int width, int height) { return Ask("viewport" + At(width, height)); }
const char* NoSizeToLose() {
  return "the page's canvas is laid out at its own size whatever the browser's window does";
}

const char* Minimise() {
  return "a page cannot minimise the browser's window, nor be minimised apart from it";
}
bool Restore() { return false; }
bool IsMinimised() { return false; }

bool ClientSize(int& width, int& height) {
  width = CanvasSide(0);
  height = CanvasSide(1);
  return true;
}

std::string CaptionNow() {
  char title[256] = {};
  PageTitle(title, sizeof title);
  return title;
}

// The page goes away for good, as a player closing its tab does. The case goes on to wait for
// the close as the game would, with the thread handed back to the page.
bool RequestClose() {
  TellMachine("leave");
  return true;
}

// The page goes away while the case waits on it, as the game waits on the page between its
// passes. The browser gives a page that has begun to go no more input: the player's, made at
// that moment, comes from the page itself, once the game's own watch (set up first, so run
// first) has queued the close. The wait ends there, and the case goes on inside the page's
// last moment, as the game's last passes do.
// clang-format off
EM_ASYNC_JS(void, LeaveWithInputBehind, (int x, int y), {
  await new Promise((resolve) => {
    window.addEventListener('pagehide', () => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      const at = (dx) => ({ bubbles: true, button: 0, buttons: 1, clientX: box.left + x + dx, clientY: box.top + y + dx });
      window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, code: 'KeyA', key: 'a' }));
      canvas.dispatchEvent(new MouseEvent('mousedown', at(0)));
      canvas.dispatchEvent(new MouseEvent('mousemove', at(5)));
      resolve();
    });
    window.vexmoorMachine('leave');
  });
});
// clang-format on

bool RequestCloseWithInputBehind(int x, int y) {
  LeaveWithInputBehind(x, y);
  return true;
}

// The page is the game's whole system: its count is the page's own, from its load.
std::uint64_t SystemMilliseconds() { return static_cast<std::uint64_t>(PageMilliseconds()); }

// The test's own pads, which the page's navigator.getGamepads answers with: the standard
// mapping's places of the buttons, and the right trigger as the button with a value it is there.
const char* NoPad() { return nullptr; }
bool PlugPad(int pad) { return Ask("padplug " + std::to_string(pad)); }
bool UnplugPad(int pad) { return Ask("padunplug " + std::to_string(pad)); }

int StandardPlace(PadButton button) {
  switch (button) {
    case PadButton::A: return 0;
    case PadButton::X: return 2;
    case PadButton::Start: return 9;
    case PadButton::DpadUp: return 12;
    case PadButton::DpadLeft: return 14;
    case PadButton::DpadRight: return 15;
  }
  return -1;
}

bool SetPadButton(int pad, PadButton button, bool held) {
  return Ask("padbutton " + std::to_string(pad) + " " + std::to_string(StandardPlace(button)) +
             (held ? " 1" : " 0"));
}

bool SetPadAxis(int pad, PadAxis axis, float value) {
  const std::string place = axis == PadAxis::LeftX   ? "axis 0"
                            : axis == PadAxis::LeftY ? "axis 1"
                                                     : "button 7";
  return Ask("padvalue " + std::to_string(pad) + " " + place + " " + std::to_string(value));
}

std::string MakeNamedPipe(const std::string&, const std::string&) { return ""; }
void RemovePipe(const std::string&) {}

const char* ProgramNotInItsFolder() {
  return "the page's program is fetched, not a file: its folder is where the data package lands";
}

}  // namespace contract
