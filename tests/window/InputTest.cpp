// The input state as the window's handlers leave it: keys, button bits, positions, dragging,
// the new-game reset, the viewport and the close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/mGlobal.h"
#include "tests/support/shell/Record.h"
#include "window/fViewport.h"
#include "window/mInput.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace {

// Checks the input state by calling the handlers directly. Some tests call mInput with bit masks
// and whole positions; the later ones go through fViewport's handlers, which take key codes and
// float positions and leave their results in the same mInput state. That state and the game's
// counters are static and shared, so the fixture resets before each test and then gives the
// counters four distinct non-zero values. The two table helpers read those values back to tell
// whether a press started a new game or left the running one alone.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    mUnit::BulletCount = 7;
    mUnit::AlienCount = 8;
    mParticle::ParticleCount = 9;
    mPhysics::Score = 10;
  }
};

bool TablesUntouched() {
  return mUnit::BulletCount == 7 && mUnit::AlienCount == 8 && mParticle::ParticleCount == 9 &&
         mPhysics::Score == 10;
}

bool TablesEmpty() {
  return mUnit::BulletCount == 0 && mUnit::AlienCount == 0 && mParticle::ParticleCount == 0 &&
         mPhysics::Score == 0;
}

TEST_F(InputTest, AnyButtonOnTheTitleScreenStartsANewGame) {
  for (int button : {1, 2, 4}) {
    // The previous button left the game playing with its counters at 0; without a fresh fill,
    // TablesEmpty would pass on those old zeros.
    SetUp();
    mGlobal::GameState = mGlobal::StateTitle;
    mInput::MouseDown(3, 4, button);
    EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying) << button;
    EXPECT_TRUE(TablesEmpty()) << button;
  }
}

TEST_F(InputTest, APressDuringPlayOrAfterTheCloseOnlyMovesTheMouseState) {
  for (int state : {mGlobal::StatePlaying, mGlobal::StateQuit}) {
    SetUp();
    mGlobal::GameState = state;
    mInput::MouseDown(30, 40, 1);
    EXPECT_EQ(mGlobal::GameState, state);
    EXPECT_TRUE(TablesUntouched()) << state;
    EXPECT_TRUE(mInput::MouseButtons[0]);
    EXPECT_EQ(mInput::MouseDownX, 30);
    EXPECT_EQ(mInput::MouseDownY, 40);
  }
}

TEST_F(InputTest, ButtonBitsSetAndClearOnlyTheirOwnEntries) {
  using Buttons = std::array<bool, mInput::ButtonCount>;
  mGlobal::GameState = mGlobal::StatePlaying;
  mInput::MouseDown(0, 0, 1);
  mInput::MouseDown(0, 0, 2);
  EXPECT_EQ(mInput::MouseButtons, (Buttons{true, true, false, false}));
  mInput::MouseUp(0, 0, 1);
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, true, false, false}));
  // The mask is 28, and only its 4 has an entry, index 2. Entry 3 stays false although the array
  // has room for it, and the right button's entry stays true because a press clears nothing.
  mInput::MouseDown(0, 0, 4 | 8 | 16);
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, true, true, false}))
      << "bits past the middle are ignored";
  mInput::MouseUp(0, 0, 7);
  EXPECT_EQ(mInput::MouseButtons, (Buttons{false, false, false, false}));
}

TEST_F(InputTest, PositionsFollowEachEventAndThePressPositionStays) {
  mGlobal::GameState = mGlobal::StatePlaying;
  mInput::MouseDown(10, 20, 1);
  mInput::MouseMove(11, 21, 1);
  EXPECT_EQ(mInput::MouseX, 11);
  EXPECT_EQ(mInput::MouseY, 21);
  mInput::MouseUp(12, -22, 1);
  EXPECT_EQ(mInput::MouseX, 12);
  EXPECT_EQ(mInput::MouseY, -22);
  EXPECT_EQ(mInput::MouseDownX, 10);
  EXPECT_EQ(mInput::MouseDownY, 20);
}

TEST_F(InputTest, DraggingStartsWithAHeldMoveAndEndsWithAnyRelease) {
  mInput::MouseMove(1, 1, 0);
  EXPECT_EQ(mInput::MouseDragging, 0);
  mInput::MouseMove(2, 2, 2);
  EXPECT_EQ(mInput::MouseDragging, 1);
  mInput::MouseMove(3, 3, 0);
  EXPECT_EQ(mInput::MouseDragging, 1) << "a move with no button keeps the value";
  // The drag began with mask 2, yet releasing button 4, which was never pressed, ends it.
  mInput::MouseUp(3, 3, 4);
  EXPECT_EQ(mInput::MouseDragging, 0);
}

TEST_F(InputTest, KeysInRangeAreHeldUntilReleasedAndOthersChangeNothing) {
  for (int key : {0, 17, 37, 255}) {
    // The second press stands for a keyboard repeat; presses are not counted, so one release is
    // enough.
    fViewport::Form_KeyDown(key, 0);
    fViewport::Form_KeyDown(key, 0);
    EXPECT_TRUE(mInput::Keys[key]) << key;
    fViewport::Form_KeyUp(key, 0);
    EXPECT_FALSE(mInput::Keys[key]) << key;
  }
  // 255 is the last valid index, so -1 and 256 lie just outside. Comparing the whole table also
  // catches a write to a wrong entry.
  for (int key : {-1, 256, 65535}) fViewport::Form_KeyDown(key, 0);
  EXPECT_EQ(mInput::Keys, (std::array<bool, mInput::KeyCount>{}));
}

TEST_F(InputTest, HandlersRoundPositionsToTheNearestHalvesToEven) {
  struct Case {
    float In;
    int Out;
  };
  const Case cases[] = {{2.5f, 2},    {3.5f, 4},     {-0.5f, 0}, {-1.5f, -2},
                        {1.4999f, 1}, {100.5f, 100}, {7.0f, 7}};
  mGlobal::GameState = mGlobal::StatePlaying;
  for (const Case& c : cases) {
    // Y gets the negated value, so one press covers both signs: 2.5 must give 2 in X and -2 in Y.
    fViewport::Form_MouseDown(1, 0, c.In, -c.In);
    EXPECT_EQ(mInput::MouseDownX, c.Out) << c.In;
    EXPECT_EQ(mInput::MouseDownY, -c.Out) << c.In;
    fViewport::Form_MouseMove(1, 0, c.In, c.In);
    EXPECT_EQ(mInput::MouseX, c.Out) << c.In;
    fViewport::Form_MouseUp(1, 0, -c.In, c.In);
    EXPECT_EQ(mInput::MouseX, -c.Out) << c.In;
  }
  // 1e12 does not fit in a 32-bit int. The result must keep its sign and land near the limit; the
  // exact value is left open.
  fViewport::Form_MouseMove(0, 0, 1e12f, -1e12f);
  EXPECT_GT(mInput::MouseX, 2000000000);
  EXPECT_LT(mInput::MouseY, -2000000000);
}

TEST_F(InputTest, AHandlerClickStartsTheGameWithTheButtonsBit) {
  mGlobal::GameState = mGlobal::StateTitle;
  fViewport::Form_MouseDown(2, 0, 5.0f, 6.0f);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying);
  EXPECT_TRUE(mInput::MouseButtons[1]);
  EXPECT_TRUE(TablesEmpty());
}

TEST_F(InputTest, ResizeSetsTheFixedViewportAndUnloadQuits) {
  fViewport::Form_Resize();
  EXPECT_EQ(standin::Calls, (std::vector<std::string>{"glViewport(0,0,512,512)"}));
  mGlobal::GameState = mGlobal::StatePlaying;
  fViewport::Form_Unload();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
}

}  // namespace
