// The game window's event handlers: they record input and, for a close, end the game.
#include "window/fViewport.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

#include "platform/display.h"
#include "shell/mGlobal.h"
#include "window/Icon.h"
#include "window/mInput.h"

namespace fViewport {

namespace {

constexpr int FirstKey = 0;
constexpr int LastKey = mInput::KeyCount - 1;

void SetKey(int keyCode, bool held) {
  if (keyCode < FirstKey || keyCode > LastKey) return;
  mInput::Keys[keyCode] = held;
}

// Nearest whole number, an exact half to the even neighbour (the default rounding mode);
// clamped first, since a position past the int range cannot be converted at all.
int Round(float value) {
  constexpr float Lowest = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float Highest = 2147483520.0f;  // the largest float below 2^31
  if (!(value >= Lowest)) return std::numeric_limits<int>::min();
  if (value > Highest) return static_cast<int>(Highest);
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

void Show() {
  const IconPixels icon = DrawIcon();
  os::ShowGameWindow(ClientWidth, ClientHeight, Caption, icon.data(), IconSize, IconSize);
}

void Form_KeyDown(int keyCode, int) { SetKey(keyCode, true); }

void Form_KeyUp(int keyCode, int) { SetKey(keyCode, false); }

void Form_MouseDown(int button, int, float x, float y) {
  mInput::MouseDown(Round(x), Round(y), button);
}

void Form_MouseUp(int button, int, float x, float y) {
  mInput::MouseUp(Round(x), Round(y), button);
}

void Form_MouseMove(int button, int, float x, float y) {
  mInput::MouseMove(Round(x), Round(y), button);
}

// The picture stays 512 x 512 at the lower-left corner whatever the window's size. Before the
// GL context exists the call reaches no context and does nothing.
void Form_Resize() { glViewport(0, 0, ClientWidth, ClientHeight); }

void Form_Unload() { mGlobal::GameState = mGlobal::StateQuit; }

}  // namespace fViewport
