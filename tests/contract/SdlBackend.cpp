// The conformance suites' machine over SDL: real events from the tests' private X server, made
// with xdotool and Xlib as a player and other programs make them.
#include <X11/Xlib.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/sdl/testing.h"
#include "tests/contract/Backend.h"
#include "tests/support/shell/CloseRequest.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/window/XWindow.h"
#include "window/fViewport.h"

namespace contract {

namespace {

constexpr std::uint64_t MillisecondsPerSecond = 1000;
constexpr long NanosecondsPerMillisecond = 1000000;

// xdotool's names for the keys: X's key symbols.
const char* KeySymbol(Key key) {
  switch (key) {
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::Ctrl: return "Control_L";
    case Key::Shift: return "Shift_L";
    case Key::Alt: return "Alt_L";
    case Key::Space: return "space";
    case Key::Return: return "Return";
    case Key::Escape: return "Escape";
    case Key::Tab: return "Tab";
    case Key::Backspace: return "BackSpace";
    case Key::A: return "a";
    case Key::M: return "m";
    case Key::Z: return "z";
    case Key::Digit0: return "0";
    case Key::Digit9: return "9";
    case Key::F1: return "F1";
    case Key::F12: return "F12";
  }
  return "";
}

// SDL's names for the keys, for the one event X cannot be asked for: a repeat.
const char* SdlName(Key key) {
  switch (key) {
    case Key::Ctrl: return "Left Ctrl";
    case Key::Shift: return "Left Shift";
    case Key::Alt: return "Left Alt";
    case Key::Space: return "Space";
    case Key::Backspace: return "Backspace";
    case Key::A: return "A";
    case Key::M: return "M";
    case Key::Z: return "Z";
    default: return KeySymbol(key);
  }
}

// xdotool numbers the buttons as X does.
int XButton(int bit) {
  if (bit == fViewport::LeftButtonBit) return 1;
  if (bit == fViewport::MiddleButtonBit) return 2;
  return 3;
}

// Kept open to the end: the private server may be gone before a closing connection could say so.
struct Connection {
  Display* display;
};
Connection& X() {
  static Connection connection{XOpenDisplay(nullptr)};
  return connection;
}

std::string GameWindow() { return std::to_string(os::testing::GameXWindow()); }

bool FocusAway = false;
unsigned long OtherWindow = 0;

bool Run(const std::string& command) { return standin::RunOnDisplay("xdotool " + command); }

// The keyboard goes to the game window unless a case has sent it elsewhere.
std::string Focused() { return FocusAway ? "" : "windowfocus --sync " + GameWindow() + " "; }

}  // namespace

bool PressKey(Key key) { return Run(Focused() + "keydown " + KeySymbol(key)); }
bool ReleaseKey(Key key) { return Run(std::string("keyup ") + KeySymbol(key)); }
// The server repeats a held key only after most of a second; SDL's own repeat event stands in.
bool RepeatKey(Key key) { return os::testing::PushKey(SdlName(key), true, true); }

// The server takes the fake move and the button in the order sent, so a press or release needs
// no wait for the pointer: and xdotool's --sync waits 15 s for a move that is not needed.
std::string PointerAt(int x, int y) {
  return "mousemove --window " + GameWindow() + " " + std::to_string(x) + " " + std::to_string(y);
}

bool PressButton(int bit, int x, int y) {
  return Run(PointerAt(x, y) + " mousedown " + std::to_string(XButton(bit)));
}
bool ReleaseButton(int bit, int x, int y) {
  return Run(PointerAt(x, y) + " mouseup " + std::to_string(XButton(bit)));
}
bool MovePointer(int x, int y) { return Run(PointerAt(x, y)); }

bool TakeFocusAway() {
  if (!X().display) return false;
  if (!OtherWindow) {
    OtherWindow =
        XCreateSimpleWindow(X().display, DefaultRootWindow(X().display), 600, 0, 50, 50, 0, 0, 0);
    XMapWindow(X().display, OtherWindow);
    XSync(X().display, False);
  }
  FocusAway = true;
  return Run("windowfocus --sync " + std::to_string(OtherWindow));
}

bool GiveFocusBack() {
  FocusAway = false;
  return Run("windowfocus --sync " + GameWindow());
}

bool ResizeFromOutside(int width, int height) {
  if (!X().display || !os::testing::GameXWindow()) return false;
  XResizeWindow(X().display, os::testing::GameXWindow(), static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(X().display, False);
  return true;
}

const char* NoSizeToLose() { return nullptr; }

const char* Minimise() {
  return "the tests' X server has no window manager, which alone minimises a window";
}
bool Restore() { return false; }
bool IsMinimised() { return false; }

bool ClientSize(int& width, int& height) {
  XWindowAttributes attributes{};
  if (!X().display || !XGetWindowAttributes(X().display, os::testing::GameXWindow(), &attributes))
    return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

std::string CaptionNow() {
  if (!X().display) return "";
  return xwindow::TextProperty(X().display, os::testing::GameXWindow(), "_NET_WM_NAME");
}

bool RequestClose() { return standin::SendCloseRequest(os::testing::GameXWindow()); }

const char* NoPad() { return nullptr; }

std::map<int, int>& PadIds() {
  static std::map<int, int> ids;  // SDL's instance id of each of the case's pads
  return ids;
}

// SDL passes a pad's presses on only to a program whose window has the keyboard focus.
bool PlugPad(int pad) {
  if (!GiveFocusBack()) return false;
  const int id = os::testing::AttachPad();
  if (id < 0) return false;
  PadIds()[pad] = id;
  return true;
}

bool UnplugPad(int pad) {
  const auto found = PadIds().find(pad);
  if (found == PadIds().end()) return false;
  const int id = found->second;
  PadIds().erase(found);
  return os::testing::DetachPad(id);
}

const char* SdlButtonName(PadButton button) {
  switch (button) {
    case PadButton::A: return "a";
    case PadButton::X: return "x";
    case PadButton::Start: return "start";
    case PadButton::DpadLeft: return "dpleft";
    case PadButton::DpadRight: return "dpright";
    case PadButton::DpadUp: return "dpup";
  }
  return "";
}

const char* SdlAxisName(PadAxis axis) {
  switch (axis) {
    case PadAxis::LeftX: return "leftx";
    case PadAxis::LeftY: return "lefty";
    case PadAxis::RightTrigger: return "righttrigger";
  }
  return "";
}

bool SetPadButton(int pad, PadButton button, bool held) {
  const auto found = PadIds().find(pad);
  return found != PadIds().end() &&
         os::testing::SetPadButton(found->second, SdlButtonName(button), held);
}

bool SetPadAxis(int pad, PadAxis axis, float value) {
  const auto found = PadIds().find(pad);
  return found != PadIds().end() &&
         os::testing::SetPadAxis(found->second, SdlAxisName(axis), value);
}

// Nothing is processed between them: the server queues them for the game in this order.
bool RequestCloseWithInputBehind(int x, int y) {
  return RequestClose() && PressKey(Key::A) && PressButton(fViewport::LeftButtonBit, x, y) &&
         MovePointer(x + 5, y + 5);
}

const char* ProgramNotInItsFolder() { return nullptr; }

std::uint64_t SystemMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * MillisecondsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec / NanosecondsPerMillisecond);
}

std::string MakeNamedPipe(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  return mkfifo(path.c_str(), 0600) == 0 ? path : "";
}

void RemovePipe(const std::string& path) { unlink(path.c_str()); }

}  // namespace contract
