// The display contract (platform/display.h), written once in its own terms and run against
// each backend: the handlers' key codes, repeats, the focus rule, mouse bits and positions, the
// first Form_Resize, the resize rule, the caption, the close, what a window closed during
// start-up leaves, and the pad's mapping, dead zone, holds shared with the keyboard and removal.
// Each test runs in a process of its own, with a fresh window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/system.h"
#include "tests/contract/Backend.h"
#include "tests/support/GameRequest.h"
#include "window/fViewport.h"

namespace {

using contract::Calls;
using contract::Key;
using namespace std::chrono_literals;

constexpr int Size = 512;               // pixels: the window's client area, as the game shows it
constexpr std::uint32_t SleepMs = 200;  // long enough for the system to have delivered an event
constexpr auto Patience = 5s;        // a loaded machine's longest wait for an event of the server's
constexpr std::uint32_t PollMs = 5;  // between two looks at the handlers' calls

// The waits hand control back with Sleep, as the game's loop does: in a page nothing is
// delivered until the thread goes back to the browser.
bool PumpUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < end) {
    os::ProcessMessages();
    if (condition()) return true;
    os::Sleep(PollMs);
  }
  return false;
}

// Processes messages for a while, so that whatever was coming has come.
void PumpFor(std::chrono::milliseconds length) {
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) {
    os::ProcessMessages();
    os::Sleep(PollMs);
  }
}

bool Saw(const std::string& call) {
  return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
}

int CountOf(const std::string& call) {
  return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
}

std::string KeyCall(const char* name, int code, int shift) {
  return std::string(name) + "(" + std::to_string(code) + "," + std::to_string(shift) + ")";
}

std::string MouseCall(const char* name, int button, int x, int y) {
  return std::string(name) + "(" + std::to_string(button) + ",0," + std::to_string(x) + "," +
         std::to_string(y) + ")";
}

using standin::GameRequest;

class Display : public testing::Test {
 protected:
  void SetUp() override {
    Calls.clear();
    os::ShowGameWindow(Size, Size, "Vexmoor", nullptr, 0, 0);
    CallsBeforeProcessing = Calls;
    ASSERT_TRUE(PumpUntil([] { return Saw("Resize"); })) << "no first Form_Resize";
    ASSERT_NE(os::GameWindowId(), 0u);
    // Whatever the showing brings (a first focus, a pointer crossing) is over before a case starts.
    PumpFor(100ms);
    Calls.clear();
  }

  void TearDown() override {
    if (Context) {
      os::wglMakeCurrent(nullptr, nullptr);
      os::wglDeleteContext(Context);
    }
  }

  // The GL context the game makes, current on the window.
  void MakeContext() {
    const os::PIXELFORMATDESCRIPTOR pfd = GameRequest();
    const int format = os::ChoosePixelFormat(os::GetGameDC(), &pfd);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(os::SetPixelFormat(os::GetGameDC(), format, &pfd));
    Context = os::wglCreateContext(os::GetGameDC());
    ASSERT_NE(Context, nullptr);
    ASSERT_TRUE(os::wglMakeCurrent(os::GetGameDC(), Context));
  }

  std::vector<std::string> CallsBeforeProcessing;
  os::HGLRC Context = nullptr;
};

TEST_F(Display, ShowingReturnsBeforeAnyHandlerAndTheFirstProcessingResizes) {
  EXPECT_TRUE(CallsBeforeProcessing.empty()) << CallsBeforeProcessing.front();
  int width = 0;
  int height = 0;
  ASSERT_TRUE(contract::ClientSize(width, height));
  EXPECT_EQ(width, Size);
  EXPECT_EQ(height, Size);
  EXPECT_EQ(contract::CaptionNow(), "Vexmoor");
  EXPECT_NE(os::GetGameDC(), nullptr);
}

struct KeyCase {
  const char* Name;
  Key Pressed;
  int VirtualKey;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.Name; }

// The four keys of the game first, then a row of others.
constexpr KeyCase KeyCases[] = {
    {"Left", Key::Left, 37},
    {"Right", Key::Right, 39},
    {"Up", Key::Up, 38},
    {"Ctrl", Key::Ctrl, 17},
    {"Down", Key::Down, 40},
    {"Shift", Key::Shift, 16},
    {"Space", Key::Space, 32},
    {"Return", Key::Return, 13},
    {"Escape", Key::Escape, 27},
    {"Tab", Key::Tab, 9},
    {"Backspace", Key::Backspace, 8},
    {"A", Key::A, 65},
    {"M", Key::M, 77},
    {"Z", Key::Z, 90},
    {"Digit0", Key::Digit0, 48},
    {"Digit9", Key::Digit9, 57},
    {"F1", Key::F1, 112},
    {"F12", Key::F12, 123},
};

class Keys : public Display, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, APressAndAReleaseReachTheHandlersAsTheVirtualKeyCode) {
  const KeyCase& c = GetParam();
  // A modifier's own press and release may carry its own bit.
  const int shift = c.VirtualKey == 16 || c.VirtualKey == 17 || c.VirtualKey == 18 ? -1 : 0;
  ASSERT_TRUE(contract::PressKey(c.Pressed));
  ASSERT_TRUE(PumpUntil([&] { return !Calls.empty(); }));
  ASSERT_TRUE(contract::ReleaseKey(c.Pressed));
  ASSERT_TRUE(PumpUntil([&] { return Calls.size() >= 2 && Calls.back().rfind("KeyUp", 0) == 0; }))
      << testing::PrintToString(Calls);
  PumpFor(50ms);
  // A loaded machine may hold the key long enough for the system to repeat it: repeats are
  // more presses of the same code, and the one release comes last.
  const std::string down = KeyCall("KeyDown", c.VirtualKey, 0);
  const std::string up = KeyCall("KeyUp", c.VirtualKey, 0);
  for (std::size_t i = 0; i < Calls.size(); ++i) {
    const std::string& expected = i + 1 == Calls.size() ? up : down;
    if (shift == 0) {
      EXPECT_EQ(Calls[i], expected);
    } else {
      EXPECT_EQ(Calls[i].substr(0, expected.size() - 2), expected.substr(0, expected.size() - 2))
          << Calls[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Contract, Keys, testing::ValuesIn(KeyCases),
                         [](const testing::TestParamInfo<KeyCase>& p) {
                           return std::string(p.param.Name);
                         });

struct ModifierCase {
  const char* Name;
  Key Held;
  int Bit;
};

void PrintTo(const ModifierCase& c, std::ostream* out) { *out << c.Name; }

class Modifiers : public Display, public testing::WithParamInterface<ModifierCase> {};

TEST_P(Modifiers, AKeyPressedWithAModifierHeldCarriesItsBit) {
  const ModifierCase& c = GetParam();
  ASSERT_TRUE(contract::PressKey(c.Held));
  ASSERT_TRUE(PumpUntil([&] { return !Calls.empty(); }));
  ASSERT_TRUE(contract::PressKey(Key::A));
  ASSERT_TRUE(PumpUntil([&] { return Saw(KeyCall("KeyDown", 65, c.Bit)); })) << Calls.back();
  ASSERT_TRUE(contract::ReleaseKey(Key::A));
  EXPECT_TRUE(PumpUntil([&] { return Saw(KeyCall("KeyUp", 65, c.Bit)); })) << Calls.back();
  ASSERT_TRUE(contract::ReleaseKey(c.Held));
  PumpFor(50ms);
}

INSTANTIATE_TEST_SUITE_P(Contract, Modifiers,
                         testing::Values(ModifierCase{"Shift", Key::Shift, fViewport::ShiftBit},
                                         ModifierCase{"Ctrl", Key::Ctrl, fViewport::CtrlBit},
                                         ModifierCase{"Alt", Key::Alt, fViewport::AltBit}),
                         [](const testing::TestParamInfo<ModifierCase>& p) {
                           return std::string(p.param.Name);
                         });

TEST_F(Display, ARepeatIsAnotherPressAndOneReleaseEndsIt) {
  ASSERT_TRUE(contract::PressKey(Key::Ctrl));
  ASSERT_TRUE(PumpUntil([] { return !Calls.empty(); }));
  ASSERT_TRUE(contract::RepeatKey(Key::Ctrl));
  ASSERT_TRUE(contract::RepeatKey(Key::Ctrl));
  ASSERT_TRUE(contract::ReleaseKey(Key::Ctrl));
  ASSERT_TRUE(
      PumpUntil([] { return Saw(KeyCall("KeyUp", 17, 0)) || Saw(KeyCall("KeyUp", 17, 2)); }));
  PumpFor(50ms);
  int downs = 0;
  for (const std::string& call : Calls) downs += call.rfind("KeyDown(17,", 0) == 0;
  EXPECT_EQ(downs, 3);
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.back().rfind("KeyUp(17,", 0), 0u) << "one release, last";
  int ups = 0;
  for (const std::string& call : Calls) ups += call.rfind("KeyUp(17,", 0) == 0;
  EXPECT_EQ(ups, 1);
}

// Events wait for the message processing: a sleep hands control to whatever delivers them, and
// runs no handler itself.
TEST_F(Display, AnEventThatComesDuringASleepWaitsForTheMessageProcessing) {
  ASSERT_TRUE(contract::PressKey(Key::Up));
  os::Sleep(SleepMs);
  EXPECT_TRUE(Calls.empty()) << Calls.front();
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", 38, 0)); }));
  ASSERT_TRUE(contract::ReleaseKey(Key::Up));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", 38, 0)); }));
}

TEST_F(Display, LosingTheFocusReleasesNothing) {
  ASSERT_TRUE(contract::PressKey(Key::Left));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", 37, 0)); }));
  ASSERT_TRUE(contract::TakeFocusAway());
  PumpFor(300ms);
  EXPECT_FALSE(Saw(KeyCall("KeyUp", 37, 0))) << "the focus went, the key was not let go";
  ASSERT_TRUE(contract::ReleaseKey(Key::Left));
  ASSERT_TRUE(contract::GiveFocusBack());
  PumpFor(300ms);
  EXPECT_FALSE(Saw(KeyCall("KeyUp", 37, 0))) << "the window never saw the release";
  Calls.clear();
  ASSERT_TRUE(contract::PressKey(Key::Left));
  ASSERT_TRUE(contract::ReleaseKey(Key::Left));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", 37, 0)); }))
      << "a release with the focus back counts";
}

// Pads. Each case plugs its pads in with the window already up, as a player would.
using contract::PadAxis;
using contract::PadButton;

constexpr int Centre = Size / 2;  // pixels: where a pad's click lands
constexpr int FireKey = 17;
constexpr int LeftKey = 37;
constexpr int UpKey = 38;
constexpr int RightKey = 39;
constexpr int RepeatedJitters = 6;  // trips of a stick across the dead zone's edge

void ExpectClick(std::vector<std::string>& expected) {
  expected.push_back(MouseCall("MouseDown", fViewport::LeftButtonBit, Centre, Centre));
  expected.push_back(MouseCall("MouseUp", fViewport::LeftButtonBit, Centre, Centre));
}

class Pads : public Display {
 protected:
  void SetUp() override {
    if (const char* reason = contract::NoPad()) GTEST_SKIP() << reason;
    Display::SetUp();
  }

  void TearDown() override {
    for (int pad = 0; pad < Plugged; ++pad) contract::UnplugPad(pad);
    Display::TearDown();
  }

  void Plug(int pads) {
    for (; Plugged < pads; ++Plugged) ASSERT_TRUE(contract::PlugPad(Plugged));
  }

  // A press the case waits for, so that the changes set before it have been taken in (those
  // taken in at the same time may come in any order).
  void Sentinel(int pad, PadButton button, int key) {
    ASSERT_TRUE(contract::SetPadButton(pad, button, true));
    ASSERT_TRUE(PumpUntil([&] { return Saw(KeyCall("KeyDown", key, 0)); }))
        << testing::PrintToString(Calls);
  }

  int Plugged = 0;
};

struct PadCase {
  const char* Name;
  bool IsButton;
  PadButton Button;
  PadAxis Axis;
  float Value;     // where the axis is pushed to; back to 0 for the release
  int VirtualKey;  // the control it holds; 0: none
  bool Clicks;
};

void PrintTo(const PadCase& c, std::ostream* out) { *out << c.Name; }

constexpr PadCase PadCases[] = {
    {"DpadLeft", true, PadButton::DpadLeft, PadAxis::LeftX, 0, LeftKey, false},
    {"DpadRight", true, PadButton::DpadRight, PadAxis::LeftX, 0, RightKey, false},
    {"DpadUp", true, PadButton::DpadUp, PadAxis::LeftX, 0, UpKey, false},
    {"A", true, PadButton::A, PadAxis::LeftX, 0, FireKey, true},
    {"X", true, PadButton::X, PadAxis::LeftX, 0, FireKey, false},
    {"Start", true, PadButton::Start, PadAxis::LeftX, 0, 0, true},
    {"StickLeft", false, PadButton::A, PadAxis::LeftX, -1.0f, LeftKey, false},
    {"StickRight", false, PadButton::A, PadAxis::LeftX, 0.6f, RightKey, false},
    {"StickUp", false, PadButton::A, PadAxis::LeftY, -0.3f, UpKey, false},
    {"TriggerPastHalfWay", false, PadButton::A, PadAxis::RightTrigger, 0.6f, UpKey, false},
};

class PadMapping : public Pads, public testing::WithParamInterface<PadCase> {};

TEST_P(PadMapping, AControlIsHeldWhileThePadHoldsItAndLetGoAfter) {
  const PadCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  const auto set = [&](bool held) {
    return c.IsButton ? contract::SetPadButton(0, c.Button, held)
                      : contract::SetPadAxis(0, c.Axis, held ? c.Value : 0);
  };
  std::vector<std::string> expected;
  if (c.Clicks) ExpectClick(expected);
  if (c.VirtualKey) expected.push_back(KeyCall("KeyDown", c.VirtualKey, 0));
  ASSERT_TRUE(set(true));
  ASSERT_TRUE(PumpUntil([&] { return Calls.size() >= expected.size(); }));
  ASSERT_TRUE(set(false));
  if (c.VirtualKey) {
    expected.push_back(KeyCall("KeyUp", c.VirtualKey, 0));
    ASSERT_TRUE(PumpUntil([&] { return Saw(expected.back()); })) << testing::PrintToString(Calls);
  }
  // A press of another control, once the release has come, shows that nothing else came between.
  const bool turnsLeft = c.VirtualKey == LeftKey;
  const int sentinelKey = turnsLeft ? RightKey : LeftKey;
  ASSERT_NO_FATAL_FAILURE(
      Sentinel(0, turnsLeft ? PadButton::DpadRight : PadButton::DpadLeft, sentinelKey));
  expected.push_back(KeyCall("KeyDown", sentinelKey, 0));
  EXPECT_EQ(Calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Contract, PadMapping, testing::ValuesIn(PadCases),
                         [](const testing::TestParamInfo<PadCase>& p) {
                           return std::string(p.param.Name);
                         });

struct RestCase {
  const char* Name;
  float X;  // the left stick, a share of its travel
  float Y;
  float Trigger;
};

void PrintTo(const RestCase& c, std::ostream* out) { *out << c.Name; }

class PadRest : public Pads, public testing::WithParamInterface<RestCase> {};

// A stick resting off centre inside the dead zone, and a trigger short of half-way, hold nothing.
TEST_P(PadRest, InsideTheDeadZoneNothingIsHeld) {
  const RestCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, c.X));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftY, c.Y));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::RightTrigger, c.Trigger));
  ASSERT_NO_FATAL_FAILURE(Sentinel(0, PadButton::X, FireKey));
  EXPECT_EQ(Calls, std::vector<std::string>{KeyCall("KeyDown", FireKey, 0)});
}

INSTANTIATE_TEST_SUITE_P(Contract, PadRest,
                         testing::Values(RestCase{"AFewPerCentOff", 0.04f, -0.03f, 0.02f},
                                         RestCase{"JustInsideLeft", -0.24f, 0, 0},
                                         RestCase{"JustInsideAcross", 0.17f, -0.17f, 0},
                                         RestCase{"TriggerShortOfHalfWay", 0, 0, 0.45f}),
                         [](const testing::TestParamInfo<RestCase>& p) {
                           return std::string(p.param.Name);
                         });

// An axis jittering across the dead zone's edge gives one press, and one release once it is
// back at rest.
TEST_F(Pads, AStickJitteringAtTheDeadZonesEdgeGivesOnePressAndOneRelease) {
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, -0.26f));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", LeftKey, 0)); }));
  for (int i = 0; i < RepeatedJitters; ++i) {
    ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, -0.24f));
    os::ProcessMessages();
    ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, -0.27f));
    os::ProcessMessages();
  }
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, -0.23f));
  ASSERT_NO_FATAL_FAILURE(Sentinel(0, PadButton::X, FireKey));
  EXPECT_EQ(CountOf(KeyCall("KeyDown", LeftKey, 0)), 1);
  EXPECT_FALSE(Saw(KeyCall("KeyUp", LeftKey, 0)));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, 0));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", LeftKey, 0)); }));
}

// Pushed across, halfway between two directions, the stick holds both; straight on, only one.
TEST_F(Pads, AStickPushedAcrossHoldsBothItsDirections) {
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, 0.7f));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftY, -0.7f));
  ASSERT_TRUE(PumpUntil([] {
    return Saw(KeyCall("KeyDown", RightKey, 0)) && Saw(KeyCall("KeyDown", UpKey, 0));
  })) << testing::PrintToString(Calls);
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftX, 0));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", RightKey, 0)); }))
      << testing::PrintToString(Calls);
  EXPECT_FALSE(Saw(KeyCall("KeyUp", UpKey, 0))) << "straight up, the stick still thrusts";
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::LeftY, 0));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", UpKey, 0)); }));
}

class PadAndKeyboard : public Pads, public testing::WithParamInterface<bool> {};

// Whichever of the two lets go first, the control stays held until the other lets go too.
TEST_P(PadAndKeyboard, AControlHeldOnBothStaysHeldUntilBothLetGo) {
  const bool padFirst = GetParam();
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  ASSERT_TRUE(contract::PressKey(Key::Left));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", LeftKey, 0)); }));
  ASSERT_TRUE(contract::SetPadButton(0, PadButton::DpadLeft, true));
  ASSERT_NO_FATAL_FAILURE(Sentinel(0, PadButton::X, FireKey));
  if (padFirst) {
    ASSERT_TRUE(contract::SetPadButton(0, PadButton::DpadLeft, false));
    ASSERT_NO_FATAL_FAILURE(Sentinel(0, PadButton::DpadUp, UpKey));
    EXPECT_FALSE(Saw(KeyCall("KeyUp", LeftKey, 0))) << "the keyboard holds it still";
    ASSERT_TRUE(contract::ReleaseKey(Key::Left));
  } else {
    ASSERT_TRUE(contract::ReleaseKey(Key::Left));
    // The key's release is the server's: a later key press shows it has come.
    ASSERT_TRUE(contract::PressKey(Key::Z));
    ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", 90, 0)); }));
    ASSERT_TRUE(contract::ReleaseKey(Key::Z));
    EXPECT_FALSE(Saw(KeyCall("KeyUp", LeftKey, 0))) << "the pad holds it still";
    ASSERT_TRUE(contract::SetPadButton(0, PadButton::DpadLeft, false));
  }
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", LeftKey, 0)); }));
  EXPECT_EQ(CountOf(KeyCall("KeyUp", LeftKey, 0)), 1);
}

INSTANTIATE_TEST_SUITE_P(Contract, PadAndKeyboard, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "PadLetsGoFirst" : "KeyboardLetsGoFirst");
                         });

TEST_F(Pads, SeveralPadsAllCountAndAControlIsLetGoWhenTheLastLetsGo) {
  constexpr int Several = 4;  // as many as XInput has slots
  ASSERT_NO_FATAL_FAILURE(Plug(Several));
  for (int pad = 0; pad < Several; ++pad) {
    ASSERT_TRUE(contract::SetPadButton(pad, PadButton::A, true));
    ASSERT_TRUE(PumpUntil([&] {
      return CountOf(MouseCall("MouseDown", fViewport::LeftButtonBit, Centre, Centre)) == pad + 1;
    })) << "each pad's press is a click: "
        << testing::PrintToString(Calls);
  }
  EXPECT_EQ(CountOf(KeyCall("KeyDown", FireKey, 0)), 1);
  for (int pad = 0; pad + 1 < Several; ++pad)
    ASSERT_TRUE(contract::SetPadButton(pad, PadButton::A, false));
  ASSERT_NO_FATAL_FAILURE(Sentinel(0, PadButton::DpadLeft, LeftKey));
  EXPECT_FALSE(Saw(KeyCall("KeyUp", FireKey, 0))) << "the last pad holds it still";
  ASSERT_TRUE(contract::SetPadButton(Several - 1, PadButton::DpadRight, true));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", RightKey, 0)); }))
      << "the last pad turns too";
  ASSERT_TRUE(contract::SetPadButton(Several - 1, PadButton::A, false));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", FireKey, 0)); }));
  EXPECT_EQ(CountOf(KeyCall("KeyDown", FireKey, 0)), 1);
}

// A pad pulled out can never send its releases: what it held is let go, unless the keyboard
// holds it too.
TEST_F(Pads, APadPulledOutLetsGoOfWhatItHeld) {
  ASSERT_NO_FATAL_FAILURE(Plug(1));
  ASSERT_TRUE(contract::PressKey(Key::Left));
  ASSERT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyDown", LeftKey, 0)); }));
  ASSERT_TRUE(contract::SetPadButton(0, PadButton::DpadLeft, true));
  ASSERT_TRUE(contract::SetPadButton(0, PadButton::A, true));
  ASSERT_TRUE(contract::SetPadAxis(0, PadAxis::RightTrigger, 1.0f));
  ASSERT_TRUE(PumpUntil(
      [] { return Saw(KeyCall("KeyDown", FireKey, 0)) && Saw(KeyCall("KeyDown", UpKey, 0)); }));
  ASSERT_TRUE(contract::UnplugPad(0));
  Plugged = 0;
  ASSERT_TRUE(PumpUntil([] {
    return Saw(KeyCall("KeyUp", FireKey, 0)) && Saw(KeyCall("KeyUp", UpKey, 0));
  })) << testing::PrintToString(Calls);
  EXPECT_FALSE(Saw(KeyCall("KeyUp", LeftKey, 0))) << "the keyboard holds it still";
  ASSERT_TRUE(contract::ReleaseKey(Key::Left));
  EXPECT_TRUE(PumpUntil([] { return Saw(KeyCall("KeyUp", LeftKey, 0)); }));
}

struct ButtonCase {
  const char* Name;
  int Bit;
  int X;  // client pixels
  int Y;
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.Name; }

class Buttons : public Display, public testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, APressAndAReleaseCarryTheButtonsBitAndTheClientPosition) {
  const ButtonCase& c = GetParam();
  ASSERT_TRUE(contract::PressButton(c.Bit, c.X, c.Y));
  ASSERT_TRUE(PumpUntil([&] { return Saw(MouseCall("MouseDown", c.Bit, c.X, c.Y)); }))
      << testing::PrintToString(Calls);
  ASSERT_TRUE(contract::MovePointer(c.X + 7, c.Y + 5));
  ASSERT_TRUE(PumpUntil([&] { return Saw(MouseCall("MouseMove", c.Bit, c.X + 7, c.Y + 5)); }))
      << "a move carries the bits of every button held: " << testing::PrintToString(Calls);
  ASSERT_TRUE(contract::ReleaseButton(c.Bit, c.X + 7, c.Y + 5));
  EXPECT_TRUE(PumpUntil([&] { return Saw(MouseCall("MouseUp", c.Bit, c.X + 7, c.Y + 5)); }))
      << testing::PrintToString(Calls);
}

INSTANTIATE_TEST_SUITE_P(Contract, Buttons,
                         testing::Values(ButtonCase{"Left", fViewport::LeftButtonBit, 40, 50},
                                         ButtonCase{"Right", fViewport::RightButtonBit, 500, 10},
                                         ButtonCase{"Middle", fViewport::MiddleButtonBit, 3, 497}),
                         [](const testing::TestParamInfo<ButtonCase>& p) {
                           return std::string(p.param.Name);
                         });

TEST_F(Display, TheCaptionFollowsTheTextAndNullChangesNothing) {
  const std::string score = "Vexmoor -- Score: 7";
  os::SetWindowCaption(score.c_str());
  EXPECT_TRUE(PumpUntil([&] { return contract::CaptionNow() == score; })) << contract::CaptionNow();
  os::SetWindowCaption(nullptr);
  PumpFor(50ms);
  EXPECT_EQ(contract::CaptionNow(), score);
  os::SetWindowCaption("Vexmoor");
  EXPECT_TRUE(PumpUntil([&] { return contract::CaptionNow() == "Vexmoor"; }))
      << contract::CaptionNow();
}

struct SizeCase {
  const char* Name;
  int Width;  // pixels
  int Height;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.Name; }

class Sizes : public Display, public testing::WithParamInterface<SizeCase> {};

// One axis alone counts as much as both; the frame drawn meanwhile is dropped, and the next
// frames are shown again.
TEST_P(Sizes, AWindowSizedFromOutsideGoesBackAndDropsOneFrame) {
  const SizeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeContext());
  ASSERT_TRUE(PumpUntil([] { return os::SwapBuffers(os::GetGameDC()); }))
      << "no frame shown before the resize";
  Calls.clear();
  ASSERT_TRUE(contract::ResizeFromOutside(c.Width, c.Height));
  if (const char* reason = contract::NoSizeToLose()) {
    // Nothing outside changes such a window: no Form_Resize, no frame dropped.
    PumpFor(300ms);
    EXPECT_FALSE(Saw("Resize")) << reason;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(contract::ClientSize(width, height));
    EXPECT_EQ(width, Size) << reason;
    EXPECT_EQ(height, Size) << reason;
    EXPECT_TRUE(os::SwapBuffers(os::GetGameDC())) << reason;
    return;
  }
  ASSERT_TRUE(PumpUntil([] { return Saw("Resize"); })) << "no Form_Resize";
  int width = 0;
  int height = 0;
  EXPECT_TRUE(PumpUntil([&] {
    return contract::ClientSize(width, height) && width == Size && height == Size;
  })) << "the window stayed at "
      << width << " x " << height;
  EXPECT_FALSE(os::SwapBuffers(os::GetGameDC())) << "the frame of the other size was shown";
  EXPECT_TRUE(PumpUntil([] { return os::SwapBuffers(os::GetGameDC()); })) << "no frame shown since";
}

INSTANTIATE_TEST_SUITE_P(
    Contract, Sizes,
    testing::Values(SizeCase{"Both", 700, 300}, SizeCase{"TallerOnly", Size, 900},
                    SizeCase{"WiderOnly", 900, Size}, SizeCase{"Smaller", 100, 80}),
    [](const testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.Name); });

// Minimised, the window's size is the system's: it is not put back until it is restored.
TEST_F(Display, AMinimisedWindowIsNotSizedBackAndIsRestoredAtItsSize) {
  if (const char* reason = contract::Minimise()) GTEST_SKIP() << reason;
  ASSERT_TRUE(PumpUntil([] { return Saw("Resize") && contract::IsMinimised(); }))
      << "no Form_Resize";
  PumpFor(200ms);
  EXPECT_TRUE(contract::IsMinimised()) << "taken out of its minimised state";
  Calls.clear();
  ASSERT_TRUE(contract::Restore());
  ASSERT_TRUE(PumpUntil([] { return Saw("Resize") && !contract::IsMinimised(); }))
      << "no Form_Resize";
  int width = 0;
  int height = 0;
  EXPECT_TRUE(PumpUntil([&] {
    return contract::ClientSize(width, height) && width == Size && height == Size;
  })) << "restored at "
      << width << " x " << height;
}

TEST_F(Display, ACloseRunsUnloadLastAndLeavesTheDeviceContext) {
  ASSERT_NO_FATAL_FAILURE(MakeContext());
  const os::HDC dc = os::GetGameDC();
  ASSERT_TRUE(contract::RequestClose());
  ASSERT_TRUE(PumpUntil([] { return Saw("Unload"); }));
  EXPECT_EQ(CountOf("Unload"), 1);
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_EQ(os::GetGameDC(), dc) << "the device context outlives the window";
  EXPECT_FALSE(os::SwapBuffers(dc));
  os::SetWindowCaption("Vexmoor -- Score: 1");  // nothing left to write to
  PumpFor(200ms);
  EXPECT_EQ(Calls.back(), "Unload") << "a handler ran after the close";
}

// Input the player made as the window closed, still waiting when the close is processed, is the
// closed window's: no handler sees it.
TEST_F(Display, InputQueuedBehindTheCloseReachesNoHandler) {
  ASSERT_TRUE(contract::RequestCloseWithInputBehind(40, 50));
  ASSERT_TRUE(PumpUntil([] { return Saw("Unload"); }));
  PumpFor(200ms);
  EXPECT_EQ(CountOf("Unload"), 1);
  EXPECT_EQ(Calls.back(), "Unload")
      << "a handler ran after the close: " << testing::PrintToString(Calls);
}

// A window closed before InitGL is no display without GL: the format is still there, the
// context is not, and the game goes on to its ordinary shutdown.
TEST_F(Display, AWindowClosedDuringStartUpStillHasItsFormatButNoContext) {
  ASSERT_TRUE(contract::RequestClose());
  ASSERT_TRUE(PumpUntil([] { return Saw("Unload"); }));
  const os::HDC dc = os::GetGameDC();
  ASSERT_NE(dc, nullptr);
  const os::PIXELFORMATDESCRIPTOR pfd = GameRequest();
  const int format = os::ChoosePixelFormat(dc, &pfd);
  EXPECT_GT(format, 0) << "the game would end with status 1";
  EXPECT_TRUE(os::SetPixelFormat(dc, format, &pfd));
  EXPECT_EQ(os::wglCreateContext(dc), nullptr);
  EXPECT_TRUE(os::wglMakeCurrent(nullptr, nullptr));
  EXPECT_FALSE(os::wglDeleteContext(nullptr));
  EXPECT_FALSE(os::SwapBuffers(dc));
}

TEST_F(Display, NullArgumentsGiveNothing) {
  const os::PIXELFORMATDESCRIPTOR pfd = GameRequest();
  EXPECT_EQ(os::ChoosePixelFormat(nullptr, &pfd), 0);
  EXPECT_EQ(os::ChoosePixelFormat(os::GetGameDC(), nullptr), 0);
  EXPECT_FALSE(os::SetPixelFormat(nullptr, 1, &pfd));
  EXPECT_FALSE(os::SetPixelFormat(os::GetGameDC(), 0, &pfd));
  EXPECT_EQ(os::wglCreateContext(nullptr), nullptr);
  EXPECT_EQ(os::wglCreateContext(os::GetGameDC()), nullptr) << "no format set yet";
  EXPECT_FALSE(os::SwapBuffers(nullptr));
  EXPECT_FALSE(os::SwapBuffers(os::GetGameDC())) << "no format set yet";
}

}  // namespace
