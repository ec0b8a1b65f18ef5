// The conformance suites' machine over Win32 under Wine: the messages the system sends a
// window for each event, posted to the window that has the focus with the keyboard state the
// system keeps beside them, and a second thread sizing the window as another program would.
// The game's declarations come before windows.h, which makes macros of the PFD_ names.
#include "platform/display.h"

#include <windows.h>

#include <array>
#include <cmath>
#include <string>
#include <thread>

#include "platform/win32/pad.h"
#include "tests/contract/Backend.h"
#include "window/fViewport.h"

namespace contract {

namespace {

constexpr BYTE HeldBit = 0x80;  // a key's entry in the keyboard state while it is down
constexpr LPARAM RepeatBits = (1 << 30) | 1;  // the key was down before; one repeat
constexpr LPARAM ReleaseBits = static_cast<LPARAM>((1u << 31) | (1u << 30) | 1u);
constexpr const char* OtherClass = "VexmoorContractOther";

HWND GameWindow() {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(os::GameWindowId()));
}

WORD VirtualKey(Key key) {
  switch (key) {
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Ctrl: return VK_CONTROL;
    case Key::Shift: return VK_SHIFT;
    case Key::Alt: return VK_MENU;
    case Key::Space: return VK_SPACE;
    case Key::Return: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
    case Key::Tab: return VK_TAB;
    case Key::Backspace: return VK_BACK;
    case Key::A: return 'A';
    case Key::M: return 'M';
    case Key::Z: return 'Z';
    case Key::Digit0: return '0';
    case Key::Digit9: return '9';
    case Key::F1: return VK_F1;
    case Key::F12: return VK_F12;
  }
  return 0;
}

// The pads: XInput's slots as the backend reads them through its seam, filled in by the cases.
constexpr float StickTravel = 32767.0f;
constexpr float TriggerTravel = 255.0f;

struct PadSlot {
  bool Plugged;
  XINPUT_STATE State;
};
std::array<PadSlot, XUSER_MAX_COUNT> PadSlots{};

DWORD WINAPI ReadPadSlot(DWORD slot, XINPUT_STATE* state) {
  if (slot >= PadSlots.size() || !PadSlots[slot].Plugged) return ERROR_DEVICE_NOT_CONNECTED;
  *state = PadSlots[slot].State;
  return ERROR_SUCCESS;
}

WORD PadBit(PadButton button) {
  switch (button) {
    case PadButton::A: return XINPUT_GAMEPAD_A;
    case PadButton::X: return XINPUT_GAMEPAD_X;
    case PadButton::Start: return XINPUT_GAMEPAD_START;
    case PadButton::DpadLeft: return XINPUT_GAMEPAD_DPAD_LEFT;
    case PadButton::DpadRight: return XINPUT_GAMEPAD_DPAD_RIGHT;
    case PadButton::DpadUp: return XINPUT_GAMEPAD_DPAD_UP;
  }
  return 0;
}

HWND OtherWindow = nullptr;
int HeldButtons = 0;  // MK_ bits of the buttons down

// Keys go where the focus is, the game window when nothing of ours has it.
HWND KeyTarget() {
  HWND focus = GetFocus();
  return focus ? focus : GameWindow();
}

void SetHeld(WORD key, bool held) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[key] = held ? HeldBit : 0;
  SetKeyboardState(state);
}

// With Alt down, keys come as system keys, as Windows sends them.
bool AltHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

bool PostKey(Key key, bool down, LPARAM bits) {
  const WORD code = VirtualKey(key);
  if (down) SetHeld(code, true);
  const bool system = code == VK_MENU || AltHeld();
  const UINT message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  const bool posted = PostMessageA(KeyTarget(), message, code, bits) != FALSE;
  if (!down) SetHeld(code, false);
  return posted;
}

int MkBit(int bit) {
  if (bit == fViewport::LeftButtonBit) return MK_LBUTTON;
  if (bit == fViewport::RightButtonBit) return MK_RBUTTON;
  return MK_MBUTTON;
}

UINT ButtonMessage(int bit, bool down) {
  if (bit == fViewport::LeftButtonBit) return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (bit == fViewport::RightButtonBit) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
}

}  // namespace

bool PressKey(Key key) { return PostKey(key, true, 1); }
bool ReleaseKey(Key key) { return PostKey(key, false, ReleaseBits); }
bool RepeatKey(Key key) { return PostKey(key, true, RepeatBits); }

bool PressButton(int bit, int x, int y) {
  HeldButtons |= MkBit(bit);
  return PostMessageA(GameWindow(), ButtonMessage(bit, true), static_cast<WPARAM>(HeldButtons),
                      MAKELPARAM(x, y)) != FALSE;
}

bool ReleaseButton(int bit, int x, int y) {
  HeldButtons &= ~MkBit(bit);
  return PostMessageA(GameWindow(), ButtonMessage(bit, false), static_cast<WPARAM>(HeldButtons),
                      MAKELPARAM(x, y)) != FALSE;
}

bool MovePointer(int x, int y) {
  return PostMessageA(GameWindow(), WM_MOUSEMOVE, static_cast<WPARAM>(HeldButtons),
                      MAKELPARAM(x, y)) != FALSE;
}

bool TakeFocusAway() {
  if (!OtherWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = OtherClass;
    RegisterClassA(&windowClass);
    OtherWindow = CreateWindowExA(0, OtherClass, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 0,
                                  100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  if (!OtherWindow) return false;
  SetForegroundWindow(OtherWindow);
  SetFocus(OtherWindow);
  return GetFocus() == OtherWindow;
}

bool GiveFocusBack() {
  SetForegroundWindow(GameWindow());
  SetFocus(GameWindow());
  return GetFocus() == GameWindow();
}

// From a thread of its own, as another program: the request waits for the game's message
// processing, which is where the game sees it.
bool ResizeFromOutside(int width, int height) {
  HWND window = GameWindow();
  if (!window) return false;
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE);
  bool done = false;
  std::thread other([&] {
    done = SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS) != FALSE;
  });
  other.join();
  return done;
}

const char* NoSizeToLose() { return nullptr; }

// The window menu's commands, which the title bar's buttons send too.
const char* Minimise() {
  return PostMessageA(GameWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0) ? nullptr
                                                                   : "the window took no command";
}
bool Restore() { return PostMessageA(GameWindow(), WM_SYSCOMMAND, SC_RESTORE, 0) != FALSE; }
bool IsMinimised() { return IsIconic(GameWindow()) != FALSE; }

bool ClientSize(int& width, int& height) {
  RECT client{};
  if (!GameWindow() || !GetClientRect(GameWindow(), &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

std::string CaptionNow() {
  char text[256] = {};
  GetWindowTextA(GameWindow(), text, sizeof text);
  return text;
}

bool RequestClose() { return PostMessageA(GameWindow(), WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE; }

// Posted one after another, they wait in the window's queue in this order.
bool RequestCloseWithInputBehind(int x, int y) {
  return RequestClose() && PressKey(Key::A) && PressButton(fViewport::LeftButtonBit, x, y) &&
         MovePointer(x + 5, y + 5);
}

const char* ProgramNotInItsFolder() { return nullptr; }

std::uint64_t SystemMilliseconds() { return GetTickCount64(); }

std::string MakeNamedPipe(const std::string&, const std::string& name) {
  const std::string path = "\\\\.\\pipe\\" + name + "-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 4096, 4096, 0, nullptr);
  return pipe == INVALID_HANDLE_VALUE ? "" : path;
}

// The pipe goes with the process.
void RemovePipe(const std::string&) {}

const char* NoPad() { return nullptr; }

bool PlugPad(int pad) {
  if (pad < 0 || pad >= static_cast<int>(PadSlots.size())) return false;
  os::win32::ReadPadsThrough(ReadPadSlot);
  PadSlots[static_cast<std::size_t>(pad)] = PadSlot{true, {}};
  return true;
}

bool UnplugPad(int pad) {
  if (pad < 0 || pad >= static_cast<int>(PadSlots.size())) return false;
  PadSlots[static_cast<std::size_t>(pad)].Plugged = false;
  return true;
}

bool SetPadButton(int pad, PadButton button, bool held) {
  if (pad < 0 || pad >= static_cast<int>(PadSlots.size()) ||
      !PadSlots[static_cast<std::size_t>(pad)].Plugged)
    return false;
  XINPUT_STATE& state = PadSlots[static_cast<std::size_t>(pad)].State;
  state.Gamepad.wButtons = static_cast<WORD>(held ? state.Gamepad.wButtons | PadBit(button)
                                                  : state.Gamepad.wButtons & ~PadBit(button));
  ++state.dwPacketNumber;
  return true;
}

// XInput's y axis runs upwards.
bool SetPadAxis(int pad, PadAxis axis, float value) {
  if (pad < 0 || pad >= static_cast<int>(PadSlots.size()) ||
      !PadSlots[static_cast<std::size_t>(pad)].Plugged)
    return false;
  XINPUT_STATE& state = PadSlots[static_cast<std::size_t>(pad)].State;
  switch (axis) {
    case PadAxis::LeftX:
      state.Gamepad.sThumbLX = static_cast<SHORT>(std::lround(value * StickTravel));
      break;
    case PadAxis::LeftY:
      state.Gamepad.sThumbLY = static_cast<SHORT>(std::lround(-value * StickTravel));
      break;
    case PadAxis::RightTrigger:
      state.Gamepad.bRightTrigger = static_cast<BYTE>(std::lround(value * TriggerTravel));
      break;
  }
  ++state.dwPacketNumber;
  return true;
}

}  // namespace contract
