// The key table and the mouse state, and the start of a new game by a click on the title screen.
#include "window/mInput.h"

#include "shell/mGlobal.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace mInput {

std::array<bool, KeyCount> Keys{};
std::array<bool, ButtonCount> MouseButtons{};
int MouseX = 0;
int MouseY = 0;
int MouseDownX = 0;
int MouseDownY = 0;
int MouseDragging = 0;

namespace {

constexpr int ButtonsWithBits = 3;  // left 1, right 2, middle 4; entry 3 has no bit

void SetButtons(int button, bool held) {
  for (int i = 0; i < ButtonsWithBits; ++i) {
    if (button & (1 << i)) MouseButtons[i] = held;
  }
}

// The ship keeps where, how fast and which way it was, and the timers and keys keep theirs:
// only the tables and the score start afresh.
void StartNewGame() {
  mGlobal::GameState = mGlobal::StatePlaying;
  mUnit::BulletCount = 0;
  mUnit::AlienCount = 0;
  mParticle::ParticleCount = 0;
  mPhysics::Score = 0;
}

}  // namespace

void MouseDown(int x, int y, int button) {
  SetButtons(button, true);
  MouseX = x;
  MouseDownX = x;
  MouseY = y;
  MouseDownY = y;
  if (mGlobal::GameState == mGlobal::StateTitle) StartNewGame();
}

void MouseUp(int x, int y, int button) {
  SetButtons(button, false);
  MouseX = x;
  MouseY = y;
  MouseDragging = 0;
}

void MouseMove(int x, int y, int buttons) {
  MouseX = x;
  MouseY = y;
  if (buttons != 0) MouseDragging = 1;
}

}  // namespace mInput
