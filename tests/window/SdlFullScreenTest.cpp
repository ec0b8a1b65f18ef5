// The real window in full screen under a window manager on a private Xvfb: F11 puts the game's
// viewport letterboxed at the screen's pixels and the mouse's positions in the field's pixels,
// never reaching the game as a key (nor its repeats), and brings the window back at 512 x 512.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/display.h"
#include "platform/sdl/testing.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/support/shell/Record.h"
#include "window/fViewport.h"
#include "window/mInput.h"

namespace {

constexpr int F11 = 122;  // virtual-key codes
constexpr int Return = 13;

bool PumpUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    os::ProcessMessages();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool Called(const std::string& call) {
  for (const std::string& c : standin::Calls) {
    if (c == call) return true;
  }
  return false;
}

bool ClientIs(int width, int height) {
  int w = 0;
  int h = 0;
  os::testing::ClientSize(w, h);
  return w == width && h == height;
}

void PressF11() {
  ASSERT_TRUE(os::testing::PushKey("F11", true, false));
  ASSERT_TRUE(os::testing::PushKey("F11", false, false));
}

struct Press {
  int X;  // where SDL reports it, window pixels
  int Y;
  int FieldX;  // where the game hears it
  int FieldY;
};

void ExpectPressesReach(const std::vector<Press>& presses) {
  for (const Press& press : presses) {
    ASSERT_TRUE(os::testing::PushMouseButton(1, true, press.X, press.Y));
    ASSERT_TRUE(os::testing::PushMouseButton(1, false, press.X, press.Y));
    os::ProcessMessages();
    EXPECT_EQ(mInput::MouseDownX, press.FieldX) << press.X << "," << press.Y;
    EXPECT_EQ(mInput::MouseDownY, press.FieldY) << press.X << "," << press.Y;
  }
}

TEST(SdlFullScreen, F11LetterboxesTheFieldAndTheMouseAndComesBack) {
  ASSERT_TRUE(standin::StartWindowManager());
  fViewport::Show();
  ASSERT_TRUE(PumpUntil([] { return ClientIs(512, 512) && Called("glViewport(0,0,512,512)"); }));

  // Enter without Alt is a key like any other.
  ASSERT_TRUE(os::testing::PushKey("Return", true, false));
  os::ProcessMessages();
  EXPECT_TRUE(mInput::Keys[Return]);
  ASSERT_TRUE(os::testing::PushKey("Return", false, false));
  os::ProcessMessages();

  standin::Reset();
  PressF11();
  ASSERT_TRUE(PumpUntil([] { return ClientIs(1024, 768); }))
      << "the window does not cover the screen";
  EXPECT_TRUE(PumpUntil([] { return Called("glViewport(128,0,768,768)"); }))
      << "the field is not letterboxed";
  EXPECT_FALSE(mInput::Keys[F11]) << "the switch reached the game as a key";
  ExpectPressesReach({{512, 384, 256, 256},
                      {128, 0, 0, 0},
                      {895, 767, 511, 511},
                      {1000, 10, 581, 7},
                      {10, 700, -79, 467}});

  // F11 held: its repeats switch nothing, and the one press brings the window back.
  standin::Reset();
  ASSERT_TRUE(os::testing::PushKey("F11", true, false));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(os::testing::PushKey("F11", true, true));
  ASSERT_TRUE(os::testing::PushKey("F11", false, false));
  ASSERT_TRUE(PumpUntil([] { return ClientIs(512, 512); }))
      << "the window is not back at 512 x 512";
  EXPECT_FALSE(mInput::Keys[Return]);
  EXPECT_TRUE(PumpUntil([] { return Called("glViewport(0,0,512,512)"); }));
  ExpectPressesReach({{100, 200, 100, 200}, {0, 511, 0, 511}});
}

}  // namespace
