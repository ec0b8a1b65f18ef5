// The real window under a private Xvfb: what it shows the X server, and how SDL's events,
// pushed or coming from the server, reach the handlers and the input state.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/display.h"
#include "platform/sdl/testing.h"
#include "shell/mGlobal.h"
#include "tests/support/shell/CloseRequest.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/support/shell/Record.h"
#include "tests/window/XWindow.h"
#include "window/fViewport.h"
#include "window/mInput.h"

namespace {

// What the handlers were called with while the window was first shown and its first messages
// were processed.
std::vector<std::string> CallsOfFirstShowing;

// Drives the game's real SDL window and checks what the X server and the game's handlers make of
// it. The tests share one window: each SetUp shows it, handles waiting messages and returns to the
// title, so the test that closes it has to run last. Events pushed through os::testing are ready
// for the next ProcessMessages, while those caused by xdotool or Xlib come through the server at
// no fixed moment and are awaited with PumpUntil. The results are read from mInput, mGlobal and
// the recorded calls.
class SdlEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before Show creates the window: the id is 0 only while there is none, so
    // later tests do not overwrite the calls kept from the first showing.
    const bool first = os::GameWindowId() == 0;
    standin::Reset();
    fViewport::Show();
    os::ProcessMessages();
    if (first) CallsOfFirstShowing = standin::Calls;
    // Set after the waiting messages are handled, so that a press among them cannot take the test
    // off the title before it begins.
    mGlobal::GameState = mGlobal::StateTitle;
    ASSERT_NE(os::GameWindowId(), 0u);
  }
};

// Processes messages until the condition holds, for at most five seconds.
bool PumpUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    // Messages are handled before the condition is tested, so it sees what the handlers have just
    // written. The condition runs once per round and may do work of its own, as the caption test
    // does when it drains its X events.
    os::ProcessMessages();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

int Count(const std::vector<std::string>& calls, const std::string& call) {
  int n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

std::string WindowArgument() { return std::to_string(os::testing::GameXWindow()); }

// A second window on the private server, shown, for the focus to go to; as xdotool's argument.
std::string MapAnotherWindow(Display* display) {
  // The window belongs to the caller's connection and the server destroys it when that closes, so
  // the connection has to stay open for as long as the focus is needed there.
  const Window other =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(display, other);
  // Waits until the server has handled the mapping. xdotool is another client, and X refuses the
  // focus to a window that is not yet viewable.
  XSync(display, False);
  return std::to_string(other);
}

TEST_F(SdlEventsTest, TheWindowIs512SquareWithItsCaptionIconAndFirstResize) {
  int width = 0;
  int height = 0;
  os::testing::ClientSize(width, height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 512);

  xwindow::Connection x;
  ASSERT_NE(x.display, nullptr);
  const Window window = os::testing::GameXWindow();
  EXPECT_EQ(xwindow::TextProperty(x.display, window, "_NET_WM_NAME"), "Vexmoor");

  const std::vector<std::uint32_t> icon =
      xwindow::CardinalProperty(x.display, window, "_NET_WM_ICON");
  // The property holds the width, the height and then one item per pixel, row by row: 2 + 324 =
  // 326 items.
  ASSERT_EQ(icon.size(), 2u + 18u * 18u);
  EXPECT_EQ(icon[0], 18u);
  EXPECT_EQ(icon[1], 18u);
  // The 2 skips the width and height, and the mask drops the alpha byte. Pixel (17, 17) is item 2
  // + 17 * 18 + 17 = 325, the last one.
  const auto pixel = [&](int column, int row) { return icon[2 + row * 18 + column] & 0xFFFFFFu; };
  const auto channel = [&](int column, int row, int shift) {
    // A shift of 16 gives red, 8 green and 0 blue.
    return (pixel(column, row) >> shift) & 0xFFu;
  };
  const auto whitish = [&](int column, int row) {
    return channel(column, row, 16) >= 200 && channel(column, row, 8) >= 200 &&
           channel(column, row, 0) >= 200;
  };
  EXPECT_EQ(pixel(0, 0), 0x000000u) << "the corners are background";
  EXPECT_EQ(pixel(17, 17), 0x000000u);
  EXPECT_GT(channel(3, 8, 0), channel(3, 8, 16)) << "beside the ship, the square's night-blue sky";
  int white = 0;
  for (int row = 0; row < 18; ++row) {
    for (int column = 0; column < 18; ++column) white += whitish(column, row);
  }
  // Together the bounds ask for 31 to 161 white pixels out of 324, which rules out both an empty
  // icon and a mostly filled one.
  EXPECT_GT(white, 30) << "the ship's outline";
  EXPECT_LT(white, 18 * 18 / 2);
  bool noseNearTheTop = false;
  // Columns 7 to 10 are the middle four of 18, so one near-white pixel there in the third row is
  // enough.
  for (int column = 7; column <= 10; ++column) noseNearTheTop |= whitish(column, 2);
  EXPECT_TRUE(noseNearTheTop) << "nose up";
}

TEST_F(SdlEventsTest, ShowingAndResizingTheWindowRunTheResizeHandler) {
  // Showing a window may bring more than one resize, so only a minimum is asked. The calls come
  // from the first SetUp, whichever test that belonged to.
  EXPECT_GE(Count(CallsOfFirstShowing, "glViewport(0,0,512,512)"), 1);
  standin::Reset();
  ASSERT_TRUE(os::testing::PushSizeChange(600, 400));
  os::ProcessMessages();
  // The viewport stays 512 square although the event says 600 x 400, since the resize handler is
  // given no size.
  EXPECT_EQ(Count(standin::Calls, "glViewport(0,0,512,512)"), 1);
}

// The swap asks the X server for the window's size before a frame is drawn, as the GL does when
// it draws: right after another program has resized the window, the server has the new size
// while SDL, which has not yet seen the event, still has the old.
TEST_F(SdlEventsTest, TheServersSizeIsAheadOfTheEvents) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // Both axes, and each alone.
  const int sizes[][2] = {{700, 300}, {512, 900}, {900, 512}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    // Handling messages is what brings the window back to 512 square, so this also undoes the
    // previous round's resize.
    ASSERT_TRUE(PumpUntil([] { return os::testing::HasSizeOnServer(512, 512); }))
        << "the window kept another size";
    XResizeWindow(display, os::testing::GameXWindow(), size[0], size[1]);
    XSync(display, False);
    // No messages may be handled between the resize and the ClientSize call below, or SDL would
    // catch up and the two sizes would agree.
    EXPECT_FALSE(os::testing::HasSizeOnServer(512, 512));
    EXPECT_TRUE(os::testing::HasSizeOnServer(size[0], size[1]));
    int width = 0;
    int height = 0;
    os::testing::ClientSize(width, height);
    // Guards the premise: if SDL already had the new size, the checks above would not show the
    // server being ahead.
    EXPECT_TRUE(width == 512 && height == 512)
        << "SDL has already seen the resize: the case shows nothing";
  }
  // Undoes the last round's resize, so that the next test finds the window at 512 square.
  EXPECT_TRUE(PumpUntil([] { return os::testing::HasSizeOnServer(512, 512); }))
      << "the window kept the other size";
  XCloseDisplay(display);
}

struct KeyCase {
  const char* SdlName;
  int VirtualKey;
};

TEST_F(SdlEventsTest, KeysReachTheTableAsVirtualKeyCodes) {
  const KeyCase cases[] = {
      {"Left", 37},       {"Up", 38},          {"Right", 39},
      {"Down", 40},       {"Left Ctrl", 17},   {"Right Ctrl", 17},
      {"Left Shift", 16}, {"Right Shift", 16}, {"Left Alt", 18},
      {"Right Alt", 18},  {"A", 65},           {"M", 77},
      {"Z", 90},          {"0", 48},           {"9", 57},
      {"Space", 32},      {"Return", 13},      {"Keypad Enter", 13},
      {"Escape", 27},     {"Backspace", 8},    {"Tab", 9},
      {"F1", 112},        {"F12", 123},
  };
  for (const KeyCase& c : cases) {
    ASSERT_TRUE(os::testing::PushKey(c.SdlName, true, false)) << c.SdlName;
    // The press is handled before the release is pushed; with both in one batch the key would
    // already be up when the table is read.
    os::ProcessMessages();
    EXPECT_TRUE(mInput::Keys[c.VirtualKey]) << c.SdlName;
    ASSERT_TRUE(os::testing::PushKey(c.SdlName, false, false));
    os::ProcessMessages();
    EXPECT_FALSE(mInput::Keys[c.VirtualKey]) << c.SdlName;
  }
}

TEST_F(SdlEventsTest, ARepeatPressesTheKeyAgainAndOneReleaseEndsIt) {
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", true, false));
  os::ProcessMessages();
  mInput::Keys[17] = false;  // so that only the repeat can set it again
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", true, true));
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", true, true));
  os::ProcessMessages();
  EXPECT_TRUE(mInput::Keys[17]);
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", false, false));
  os::ProcessMessages();
  EXPECT_FALSE(mInput::Keys[17]);
}

TEST_F(SdlEventsTest, ReleasesThatOnlyAnnounceAFocusLossLeaveTheKeyHeld) {
  ASSERT_TRUE(os::testing::PushKey("Up", true, false));
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", true, false));
  os::ProcessMessages();
  // SDL itself releases the held keys when the window loses the focus. Pushing the releases and
  // the loss with no processing between them imitates that batch, and the handlers must not take
  // it for the player letting go.
  ASSERT_TRUE(os::testing::PushKey("Up", false, false));
  ASSERT_TRUE(os::testing::PushKey("Left Ctrl", false, false));
  ASSERT_TRUE(os::testing::PushFocusLoss());
  os::ProcessMessages();
  EXPECT_TRUE(mInput::Keys[38]);
  EXPECT_TRUE(mInput::Keys[17]);
  // No focus loss follows this time, so the same event is taken as a real release.
  ASSERT_TRUE(os::testing::PushKey("Up", false, false));
  os::ProcessMessages();
  EXPECT_FALSE(mInput::Keys[38]) << "a release of its own still counts";
}

TEST_F(SdlEventsTest, AKeyReleasedWhileAnotherWindowHasTheFocusStaysHeld) {
  xwindow::Connection x;
  ASSERT_NE(x.display, nullptr);
  const std::string other = MapAnotherWindow(x.display);
  const std::string game = WindowArgument();

  // xdotool runs its commands in order, and --sync waits for the focus to arrive, so the key goes
  // down in the game's window.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool windowfocus --sync " + game + " keydown Left"));
  ASSERT_TRUE(PumpUntil([] { return mInput::Keys[37]; }));
  ASSERT_TRUE(standin::RunOnDisplay("xdotool windowfocus --sync " + other));
  // The focus is asked of SDL, so once this holds the loss has been processed and the key check
  // below means something.
  ASSERT_TRUE(PumpUntil([] { return !os::testing::GameWindowHasFocus(); }));
  EXPECT_TRUE(mInput::Keys[37]) << "the focus went, the key was not released";
  // The other window has the focus, so the server sends the release there and the game's table
  // cannot learn of it.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool keyup Left"));
  ASSERT_TRUE(standin::RunOnDisplay("xdotool windowfocus --sync " + game));
  ASSERT_TRUE(PumpUntil([] { return os::testing::GameWindowHasFocus(); }));
  EXPECT_TRUE(mInput::Keys[37]) << "the window never saw the release";
  // A full press and release in the game's window clears the entry, since the release now arrives
  // there.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool key Left"));
  EXPECT_TRUE(PumpUntil([] { return !mInput::Keys[37]; }));
}

// The player lets Left go and the focus goes at once, with no message processing between the
// two: that release is the player's and counts; Up, still held when the focus went, stays held.
TEST_F(SdlEventsTest, AReleaseOfThePlayersJustBeforeAFocusLossCounts) {
  xwindow::Connection x;
  ASSERT_NE(x.display, nullptr);
  const std::string other = MapAnotherWindow(x.display);
  const std::string game = WindowArgument();

  ASSERT_TRUE(
      standin::RunOnDisplay("xdotool windowfocus --sync " + game + " keydown Left keydown Up"));
  ASSERT_TRUE(PumpUntil([] { return mInput::Keys[37] && mInput::Keys[38]; }));
  // Both steps go in one xdotool run so that the release and the focus loss can reach SDL in one
  // batch. Left's release comes from the server and must count, while the one SDL makes for Up
  // must not.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool keyup Left windowfocus --sync " + other));
  ASSERT_TRUE(PumpUntil([] { return !os::testing::GameWindowHasFocus(); }));
  EXPECT_FALSE(mInput::Keys[37]) << "the player's release was lost";
  EXPECT_TRUE(mInput::Keys[38]) << "the focus went, Up was not released";
  // The server keeps a key down until it is released, even after the test ends, so Up is let go
  // and the focus handed back for the tests that follow.
  ASSERT_TRUE(standin::RunOnDisplay("xdotool keyup Up windowfocus --sync " + game));
  ASSERT_TRUE(PumpUntil([] { return os::testing::GameWindowHasFocus(); }));
}

TEST_F(SdlEventsTest, AKeyWithNoVirtualCodeChangesNothing) {
  ASSERT_TRUE(os::testing::PushKey("AudioPlay", true, false));
  os::ProcessMessages();
  EXPECT_EQ(mInput::Keys, (std::array<bool, mInput::KeyCount>{}));
}

TEST_F(SdlEventsTest, ButtonsBecomeBitsAndAPressOnTheTitleStartsAGame) {
  using Buttons = std::array<bool, mInput::ButtonCount>;
  // SDL numbers the buttons left 1, middle 2, right 3, while the game's bits are left 1, right 2,
  // middle 4. Button 3 therefore becomes bit 2 and sets entry 1, and the press is still recorded
  // after the new game it starts.
  ASSERT_TRUE(os::testing::PushMouseButton(3, true, 100, 200));  // SDL's right button
  os::ProcessMessages();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying);
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, true, false, false}));
  EXPECT_EQ(mInput::MouseDownX, 100);
  EXPECT_EQ(mInput::MouseDownY, 200);

  ASSERT_TRUE(os::testing::PushMouseButton(2, true, 101, 201));  // middle
  // Handled in the same batch as the middle press but after it, so the position ends at 150, 250
  // and not at 101, 201. The held buttons in the mask start the drag.
  ASSERT_TRUE(
      os::testing::PushMouseMove(150, 250, os::testing::RightMask() | os::testing::MiddleMask()));
  os::ProcessMessages();
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, true, true, false}));
  EXPECT_EQ(mInput::MouseDragging, 1);
  EXPECT_EQ(mInput::MouseX, 150);
  EXPECT_EQ(mInput::MouseY, 250);

  // Releasing the right button ends the drag even though the middle one is still down.
  ASSERT_TRUE(os::testing::PushMouseButton(3, false, 160, 260));
  os::ProcessMessages();
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, false, true, false}));
  EXPECT_EQ(mInput::MouseDragging, 0);
  EXPECT_EQ(mInput::MouseX, 160);

  ASSERT_TRUE(os::testing::PushMouseButton(1, true, 0, 0));  // left
  os::ProcessMessages();
  EXPECT_TRUE(mInput::MouseButtons[0]);
}

TEST_F(SdlEventsTest, ButtonsPastTheMiddleAreNotMouseButtonsOfTheGame) {
  // Passed on as it is, the 4 would read as the middle button's bit and start a game, so staying
  // on the title shows that the number is not used as a mask.
  ASSERT_TRUE(os::testing::PushMouseButton(4, true, 10, 10));  // SDL's first side button
  os::ProcessMessages();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateTitle);
}

TEST_F(SdlEventsTest, ACaptionReachesTheServerOnlyWhenItsTextChanges) {
  xwindow::Connection x;
  ASSERT_NE(x.display, nullptr);
  const Window window = os::testing::GameXWindow();
  XSelectInput(x.display, window, PropertyChangeMask);
  // The request for property events must be in force at the server before the first caption is
  // set, or its change could go uncounted.
  XSync(x.display, False);
  const Atom name = XInternAtom(x.display, "_NET_WM_NAME", False);

  // Five calls carry two different texts, so two changes are expected: one to score 0 and one to
  // score 1.
  for (int i = 0; i < 3; ++i) os::SetWindowCaption("Vexmoor -- Score: 0");
  os::SetWindowCaption("Vexmoor -- Score: 1");
  os::SetWindowCaption("Vexmoor -- Score: 1");

  int changes = 0;
  const bool arrived = PumpUntil([&] {
    // XNextEvent blocks on an empty queue, so XPending is asked first. Changes of other properties
    // arrive here too and are told apart by their atom.
    while (XPending(x.display)) {
      XEvent event;
      XNextEvent(x.display, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == name) ++changes;
    }
    return xwindow::TextProperty(x.display, window, "_NET_WM_NAME") == "Vexmoor -- Score: 1";
  });
  ASSERT_TRUE(arrived);
  // The new text can be read before its last events have been counted. This round trip brings in
  // those still on their way, so that a surplus change would show up in the total.
  XSync(x.display, False);
  while (XPending(x.display)) {
    XEvent event;
    XNextEvent(x.display, &event);
    if (event.type == PropertyNotify && event.xproperty.atom == name) ++changes;
  }
  EXPECT_EQ(changes, 2);
}

TEST_F(SdlEventsTest, RealPointerAndKeyboardEventsFromTheServerReachTheHandlers) {
  const std::string window = WindowArgument();
  ASSERT_TRUE(standin::RunOnDisplay("xdotool mousemove --window " + window + " 40 50 click 1"));
  // The click's press and release may be handled in one batch, so the wait is on the game's state,
  // which lasts, and not on the button, which might never be seen down.
  ASSERT_TRUE(PumpUntil([] { return mGlobal::GameState == mGlobal::StatePlaying; }));
  EXPECT_EQ(mInput::MouseDownX, 40);
  EXPECT_EQ(mInput::MouseDownY, 50);
  EXPECT_TRUE(PumpUntil([] { return !mInput::MouseButtons[0]; })) << "the release follows";

  ASSERT_TRUE(standin::RunOnDisplay("xdotool windowfocus --sync " + window + " keydown Left"));
  EXPECT_TRUE(PumpUntil([] { return mInput::Keys[37]; }));
  ASSERT_TRUE(standin::RunOnDisplay("xdotool keyup Left"));
  EXPECT_TRUE(PumpUntil([] { return !mInput::Keys[37]; }));
}

// Last, since the window is gone afterwards.
TEST_F(SdlEventsTest, ACloseRequestRunsUnloadAndTheWindowGoes) {
  // Starts from playing so that the quit state can only come from the close request.
  mGlobal::GameState = mGlobal::StatePlaying;
  ASSERT_TRUE(standin::SendCloseRequest(os::testing::GameXWindow()));
  ASSERT_TRUE(PumpUntil([] { return mGlobal::GameState == mGlobal::StateQuit; }));
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_NE(os::GetGameDC(), nullptr) << "the device context outlives the window";
  // With the window gone the swap has to report failure, even though the device context is still
  // there to be passed.
  EXPECT_FALSE(os::SwapBuffers(os::GetGameDC()));
}

}  // namespace
