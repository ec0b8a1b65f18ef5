// The real Win32 game window under Wine: its client area, caption and icon, the messages that
// reach the window's handlers through the message processing, the pixel format and GL context
// on its device context, and the close. Each test runs in a process of its own, with its own
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

// The game's declarations come before windows.h, which makes macros of the PFD_ names.
#include "platform/display.h"

#include <windows.h>
#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "shell/mGlobal.h"
#include "window/Icon.h"
#include "window/fViewport.h"
#include "window/mInput.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace {

HWND GameWindow() {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(os::GameWindowId()));
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    fViewport::Show();
    os::ProcessMessages();
    ASSERT_NE(GameWindow(), nullptr);
    mInput::Keys.fill(false);
    mInput::MouseButtons.fill(false);
    mGlobal::GameState = mGlobal::StateTitle;
  }

  // Through the thread's queue and the game's own message processing, as the system delivers input.
  static void Deliver(UINT message, WPARAM w, LPARAM l) {
    ASSERT_TRUE(PostMessageA(GameWindow(), message, w, l));
    os::ProcessMessages();
  }

  // The GL context the game would make, current on the window.
  static os::HGLRC MakeContext() {
    os::PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.cColorBits = 24;
    pfd.cAlphaBits = 24;
    pfd.cDepthBits = 32;
    const int format = os::ChoosePixelFormat(os::GetGameDC(), &pfd);
    EXPECT_GT(format, 0);
    EXPECT_TRUE(os::SetPixelFormat(os::GetGameDC(), format, &pfd));
    os::HGLRC context = os::wglCreateContext(os::GetGameDC());
    EXPECT_NE(context, nullptr);
    EXPECT_TRUE(os::wglMakeCurrent(os::GetGameDC(), context));
    return context;
  }
};

TEST_F(WindowTest, TheClientAreaIsExactly512By512UnderTheCaption) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(GameWindow(), &client));
  EXPECT_EQ(client.right - client.left, 512);
  EXPECT_EQ(client.bottom - client.top, 512);
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(GameWindow(), &frame));
  EXPECT_GT(frame.bottom - frame.top, 512) << "no title bar";
  char caption[64] = {};
  GetWindowTextA(GameWindow(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Vexmoor");
  EXPECT_TRUE(IsWindowVisible(GameWindow()));
}

TEST_F(WindowTest, TheCaptionFollowsTheGame) {
  os::SetWindowCaption("Vexmoor -- Score: 12");
  char caption[64] = {};
  GetWindowTextA(GameWindow(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Vexmoor -- Score: 12");
}

// The icon is the game's own 18 x 18 picture, pixel for pixel.
TEST_F(WindowTest, TheIconIsTheShipPicture) {
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(GameWindow(), GCLP_HICONSM));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = fViewport::IconSize;
  format.bmiHeader.biHeight = -fViewport::IconSize;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::uint32_t pixels[fViewport::IconSize * fViewport::IconSize] = {};
  HDC screen = GetDC(nullptr);
  BITMAP shape{};
  GetObjectA(info.hbmColor, sizeof shape, &shape);
  EXPECT_EQ(
      GetDIBits(screen, info.hbmColor, 0, fViewport::IconSize, pixels, &format, DIB_RGB_COLORS),
      fViewport::IconSize);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(shape.bmWidth, fViewport::IconSize);
  EXPECT_EQ(shape.bmHeight, fViewport::IconSize);
  const fViewport::IconPixels expected = fViewport::DrawIcon();
  int differing = 0;
  for (int i = 0; i < fViewport::IconSize * fViewport::IconSize; ++i) {
    const std::uint32_t p = pixels[i];
    const std::uint8_t* rgb = &expected[static_cast<std::size_t>(i) * 3];
    if (((p >> 16) & 0xFF) != rgb[0] || ((p >> 8) & 0xFF) != rgb[1] || (p & 0xFF) != rgb[2])
      ++differing;
  }
  EXPECT_EQ(differing, 0);
}

// The key messages carry the virtual-key code the key table is indexed by; a repeat keeps the key
// held, and only its release lets it go. Alt and F10 come as system keys.
TEST_F(WindowTest, KeyMessagesSetAndClearTheirOwnEntry) {
  struct Case {
    UINT Down;
    UINT Up;
    WPARAM Key;
  };
  const Case cases[] = {
      {WM_KEYDOWN, WM_KEYUP, VK_LEFT},      {WM_KEYDOWN, WM_KEYUP, VK_RIGHT},
      {WM_KEYDOWN, WM_KEYUP, VK_UP},        {WM_KEYDOWN, WM_KEYUP, VK_CONTROL},
      {WM_KEYDOWN, WM_KEYUP, 'A'},          {WM_SYSKEYDOWN, WM_SYSKEYUP, VK_MENU},
      {WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F10},
  };
  constexpr LPARAM Repeat = 1 << 30;  // the key was already down
  for (const Case& c : cases) {
    Deliver(c.Down, c.Key, 1);
    EXPECT_TRUE(mInput::Keys[c.Key]) << c.Key;
    Deliver(c.Down, c.Key, Repeat | 1);
    EXPECT_TRUE(mInput::Keys[c.Key]) << c.Key;
    int held = 0;
    for (bool k : mInput::Keys) held += k;
    EXPECT_EQ(held, 1) << c.Key;
    Deliver(c.Up, c.Key, static_cast<LPARAM>(0xC0000001u));
    EXPECT_FALSE(mInput::Keys[c.Key]) << c.Key;
  }
}

// Alt let go opens no window menu, whose modal loop would hold the game still; the keys after
// it reach the game at once.
TEST_F(WindowTest, AltAloneOpensNoMenuAndTheNextKeysArrive) {
  Deliver(WM_SYSKEYDOWN, VK_MENU, 1);
  Deliver(WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001u));
  Deliver(WM_SYSCOMMAND, SC_KEYMENU, 0);
  Deliver(WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_TRUE(mInput::Keys[VK_LEFT]);
  EXPECT_FALSE(mInput::Keys[VK_MENU]);
}

// Losing the focus releases nothing: the window never saw the key let go.
TEST_F(WindowTest, AKeyStaysHeldWhenTheFocusGoes) {
  Deliver(WM_KEYDOWN, VK_CONTROL, 1);
  Deliver(WM_KILLFOCUS, 0, 0);
  Deliver(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(mInput::Keys[VK_CONTROL]);
}

TEST_F(WindowTest, EachButtonStartsAGameAndSetsItsOwnBit) {
  struct Case {
    UINT Down;
    UINT Up;
    int Entry;
  };
  const Case cases[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
                        {WM_RBUTTONDOWN, WM_RBUTTONUP, 1},
                        {WM_MBUTTONDOWN, WM_MBUTTONUP, 2}};
  for (const Case& c : cases) {
    mGlobal::GameState = mGlobal::StateTitle;
    mPhysics::Score = 5;
    Deliver(c.Down, 0, MAKELPARAM(100, 200));
    EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying) << c.Entry;
    EXPECT_EQ(mPhysics::Score, 0) << c.Entry;
    EXPECT_TRUE(mInput::MouseButtons[c.Entry]) << c.Entry;
    EXPECT_EQ(mInput::MouseDownX, 100);
    EXPECT_EQ(mInput::MouseDownY, 200);
    Deliver(c.Up, 0, MAKELPARAM(110, 210));
    EXPECT_FALSE(mInput::MouseButtons[c.Entry]) << c.Entry;
    EXPECT_EQ(mInput::MouseX, 110);
    EXPECT_EQ(mInput::MouseY, 210);
  }
  EXPECT_FALSE(mInput::MouseButtons[3]);
}

// A move names every button held; positions left of or above the client area are negative.
TEST_F(WindowTest, AMoveWithAButtonHeldDragsAndPositionsKeepTheirSign) {
  mInput::MouseDragging = 0;
  Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
  EXPECT_EQ(mInput::MouseX, -5);
  EXPECT_EQ(mInput::MouseY, -7);
  EXPECT_EQ(mInput::MouseDragging, 0);
  Deliver(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(30, 40));
  EXPECT_EQ(mInput::MouseDragging, 1);
  Deliver(WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(mInput::MouseDragging, 0);
}

// The closest format to the game's request draws with GL on the window, double-buffered, with
// alpha and depth (on Mesa: 8 alpha bits and 32 depth bits for the 24 and 32 asked for).
TEST_F(WindowTest, ThePixelFormatIsTheNearestGlFormatToTheRequest) {
  const os::HGLRC context = MakeContext();
  ::PIXELFORMATDESCRIPTOR found{};
  HDC dc = GetDC(GameWindow());
  const int format = GetPixelFormat(dc);
  ASSERT_GT(format, 0);
  ASSERT_GT(DescribePixelFormat(dc, format, sizeof found, &found), 0);
  ReleaseDC(GameWindow(), dc);
  EXPECT_TRUE(found.dwFlags & PFD_SUPPORT_OPENGL);
  EXPECT_TRUE(found.dwFlags & PFD_DRAW_TO_WINDOW);
  EXPECT_TRUE(found.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_EQ(found.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GE(found.cAlphaBits, 8);
  EXPECT_GE(found.cDepthBits, 24);
  os::wglMakeCurrent(nullptr, nullptr);
  EXPECT_TRUE(os::wglDeleteContext(context));
}

// The context draws: a cleared frame reads back in its colour, and the swap shows it.
TEST_F(WindowTest, TheContextDrawsAndTheSwapPresents) {
  const os::HGLRC context = MakeContext();
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::uint8_t pixel[4] = {};
  glReadPixels(256, 256, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_TRUE(os::SwapBuffers(os::GetGameDC()));
  os::wglMakeCurrent(nullptr, nullptr);
  os::wglDeleteContext(context);
}

// A size message puts the picture back at 512 x 512 in the lower-left corner.
TEST_F(WindowTest, ASizeMessageResetsTheViewport) {
  const os::HGLRC context = MakeContext();
  glViewport(3, 4, 5, 6);
  Deliver(WM_SIZE, SIZE_RESTORED, MAKELPARAM(512, 512));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 512);
  EXPECT_EQ(viewport[3], 512);
  os::wglMakeCurrent(nullptr, nullptr);
  os::wglDeleteContext(context);
}

// F11 or Alt+Enter: the window covers its monitor with the field letterboxed in the viewport and
// the mouse, and the same key brings it back where it was; Enter alone and F11's repeats are
// keys as ever.
TEST_F(WindowTest, FullScreenCoversTheMonitorLetterboxedAndComesBack) {
  const os::HGLRC context = MakeContext();
  constexpr LPARAM AltHeld = LPARAM{1} << 29;
  constexpr LPARAM Repeat = LPARAM{1} << 30;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int side = std::min(screenWidth, screenHeight);
  const int left = (screenWidth - side) / 2;
  const int bottom = (screenHeight - side) - (screenHeight - side) / 2;
  RECT windowed{};
  ASSERT_TRUE(GetWindowRect(GameWindow(), &windowed));
  const auto viewport = [] {
    std::array<GLint, 4> now{};
    glGetIntegerv(GL_VIEWPORT, now.data());
    return now;
  };
  const auto client = [] {
    RECT area{};
    GetClientRect(GameWindow(), &area);
    return std::array<LONG, 2>{area.right, area.bottom};
  };
  const struct {
    UINT Message;
    WPARAM Key;
    LPARAM Flags;
  } switches[] = {{WM_KEYDOWN, VK_F11, 0}, {WM_SYSKEYDOWN, VK_RETURN, AltHeld}};
  for (const auto& s : switches) {
    Deliver(s.Message, s.Key, s.Flags);
    EXPECT_EQ(client(), (std::array<LONG, 2>{screenWidth, screenHeight})) << s.Key;
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{left, bottom, side, side})) << s.Key;
    EXPECT_FALSE(mInput::Keys[s.Key]) << "the switch reached the game as a key";
    Deliver(WM_LBUTTONDOWN, 0, MAKELPARAM(left + side / 2, side / 2));
    EXPECT_EQ(mInput::MouseDownX, 256) << s.Key;
    EXPECT_EQ(mInput::MouseDownY, 256) << s.Key;
    Deliver(WM_LBUTTONUP, 0, MAKELPARAM(left + side / 2, side / 2));

    Deliver(s.Message, s.Key, s.Flags);
    RECT back{};
    ASSERT_TRUE(GetWindowRect(GameWindow(), &back));
    EXPECT_TRUE(EqualRect(&back, &windowed)) << s.Key;
    EXPECT_EQ(client(), (std::array<LONG, 2>{512, 512})) << s.Key;
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 512, 512})) << s.Key;
    Deliver(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 200));
    EXPECT_EQ(mInput::MouseDownX, 100);
    EXPECT_EQ(mInput::MouseDownY, 200);
  }
  Deliver(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(mInput::Keys[VK_RETURN]);
  Deliver(WM_KEYDOWN, VK_F11, Repeat);
  EXPECT_TRUE(mInput::Keys[VK_F11]) << "a repeat is a key";
  EXPECT_EQ(client(), (std::array<LONG, 2>{512, 512}));
  os::wglMakeCurrent(nullptr, nullptr);
  os::wglDeleteContext(context);
}

// A close runs the handler and destroys the window; the device context stays for the shutdown.
TEST_F(WindowTest, ACloseQuitsAndTheWindowGoes) {
  const HWND window = GameWindow();
  mGlobal::GameState = mGlobal::StatePlaying;
  Deliver(WM_CLOSE, 0, 0);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_NE(os::GetGameDC(), nullptr);
  EXPECT_FALSE(os::SwapBuffers(os::GetGameDC()));
  os::SetWindowCaption("Vexmoor -- Score: 1");  // nothing left to write to
  os::ProcessMessages();
}

// What the system sends at a log-off, from a thread of its own, as it does, and answered in the
// game's own message processing; -1 when no answer came.
LRESULT SendAsTheSystemDoes(UINT message, WPARAM w, LPARAM l) {
  const HWND window = GameWindow();
  std::atomic<bool> answered{false};
  LRESULT answer = -1;
  std::thread system([&] {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(window, message, w, l, SMTO_NORMAL, 10000, &result))
      answer = static_cast<LRESULT>(result);
    answered = true;
  });
  while (!answered) {
    os::ProcessMessages();
    Sleep(1);
  }
  system.join();
  return answer;
}

// A log-off asks first, and the game never refuses; when the session then ends for certain, the
// window closes as by its close button. A session that goes on after all changes nothing.
TEST_F(WindowTest, ALogOffClosesTheWindowAsACloseDoes) {
  const HWND window = GameWindow();
  mGlobal::GameState = mGlobal::StatePlaying;
  EXPECT_EQ(SendAsTheSystemDoes(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying) << "the question alone closed the window";
  EXPECT_EQ(SendAsTheSystemDoes(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying)
      << "a log-off that someone refused closed the window";
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(SendAsTheSystemDoes(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_NE(os::GetGameDC(), nullptr);
}

// The system commands that reach the system's own handling, which starts a screensaver or puts
// the monitor to sleep; the hook stops them there, so that the test starts neither.
std::vector<WPARAM> CommandsCarriedOut;
LRESULT CALLBACK StopSystemCommands(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_SYSCOMMAND) {
    CommandsCarriedOut.push_back(w & 0xFFF0);
    return 1;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// While a game holds the screen on, neither the screensaver nor the monitor's sleep starts; on
// the title screen both are the system's again.
TEST_F(WindowTest, WhileAGameIsOnNoScreensaverOrMonitorSleepStarts) {
  const struct {
    const char* What;
    std::uint32_t Flags;
    WPARAM Command;
    bool CarriedOut;
  } cases[] = {
      {"the screensaver in a game", ES_CONTINUOUS | ES_DISPLAY_REQUIRED, SC_SCREENSAVE, false},
      {"the monitor's sleep in a game", ES_CONTINUOUS | ES_DISPLAY_REQUIRED, SC_MONITORPOWER,
       false},
      {"the screensaver on the title", ES_CONTINUOUS, SC_SCREENSAVE, true},
      {"the monitor's sleep on the title", ES_CONTINUOUS, SC_MONITORPOWER, true},
  };
  HHOOK hook = SetWindowsHookExA(WH_CBT, StopSystemCommands, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  constexpr LPARAM MonitorOff = 2;
  for (const auto& c : cases) {
    os::SetThreadExecutionState(c.Flags);
    CommandsCarriedOut.clear();
    EXPECT_EQ(SendMessageA(GameWindow(), WM_SYSCOMMAND, c.Command, MonitorOff), 0) << c.What;
    EXPECT_EQ(CommandsCarriedOut == std::vector<WPARAM>{c.Command}, c.CarriedOut) << c.What;
  }
  UnhookWindowsHookEx(hook);
  os::SetThreadExecutionState(ES_CONTINUOUS);
}

// The message box of one of this process's windows, found as the player sees it: its caption and
// the text of its static controls, the icon's having none.
struct Box {
  HWND Window = nullptr;
  HWND Owner = nullptr;
  std::string Caption;
  std::string Text;
};

BOOL CALLBACK ReadStatic(HWND child, LPARAM into) {
  char type[32] = {};
  char text[256] = {};
  GetClassNameA(child, type, sizeof type);
  GetWindowTextA(child, text, sizeof text);
  if (lstrcmpiA(type, "Static") == 0 && text[0] != '\0') reinterpret_cast<Box*>(into)->Text += text;
  return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM into) {
  char type[32] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
      !GetClassNameA(window, type, sizeof type) || lstrcmpA(type, "#32770") != 0) {
    return TRUE;
  }
  auto* box = reinterpret_cast<Box*>(into);
  char caption[64] = {};
  GetWindowTextA(window, caption, sizeof caption);
  box->Window = window;
  box->Owner = GetWindow(window, GW_OWNER);
  box->Caption = caption;
  EnumChildWindows(window, ReadStatic, into);
  return FALSE;
}

// A start-up failure is shown in a message box over the game window, the same line as on
// standard error, and the call returns once the player has dismissed it. The player here is a
// thread that waits for the box, reads it and presses its button.
TEST_F(WindowTest, AStartFailureIsShownInAMessageBoxUntilThePlayerDismissesIt) {
  std::atomic<bool> returned{false};
  Box seen;
  bool openWhileShown = false;
  std::thread player([&] {
    const DWORD end = GetTickCount() + 20000;
    Box box;
    while (!box.Window && GetTickCount() < end) {
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
      if (!box.Window) Sleep(10);
    }
    seen = box;
    openWhileShown = !returned;
    if (box.Window) PostMessageA(box.Window, WM_COMMAND, IDOK, 0);
  });
  os::ShowStartFailure("Vexmoor: no OpenGL pixel format is available\n");
  returned = true;
  player.join();
  ASSERT_NE(seen.Window, nullptr) << "no message box";
  EXPECT_TRUE(openWhileShown) << "the call returned before the player dismissed the box";
  EXPECT_EQ(seen.Text, "Vexmoor: no OpenGL pixel format is available");
  EXPECT_EQ(seen.Caption, "Vexmoor");
  EXPECT_EQ(seen.Owner, GameWindow()) << "the box is not the game window's";
  EXPECT_FALSE(IsWindow(seen.Window));
}

}  // namespace
