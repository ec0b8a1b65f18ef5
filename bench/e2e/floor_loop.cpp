// The floor that the running game's figures are measured against: the game's window and GL
// context, and its main loop with nothing in it but the clock, the swap and clear of every pass
// over 10 ms, the 1 ms sleep and the message processing. No sound, no pictures, no steps, no
// views. It clears to grey so that its first frame can be seen on the screen.
#include <GL/gl.h>

#include <cstdint>

#include "graphics/mGL.h"
#include "platform/display.h"
#include "platform/system.h"
#include "shell/mGlobal.h"
#include "window/fViewport.h"

namespace {

constexpr std::int32_t FrameMilliseconds = 10;  // a pass gathering more than this swaps and clears
constexpr std::int32_t StallMilliseconds = 1000;
constexpr float Grey = 0.25f;

}  // namespace

int main() {
  fViewport::Show();
  os::ProcessMessages();
  mGL::InitGL(os::GetGameDC());
  glClearColor(Grey, Grey, Grey, 1.0f);
  if (mGlobal::GameState != mGlobal::StateQuit) mGlobal::GameState = mGlobal::StateTitle;
  std::uint32_t lastTick = 0;
  std::int32_t gathered = 0;
  while (mGlobal::GameState >= 0) {
    const std::uint32_t tick = os::GetTickCount();
    const auto difference = static_cast<std::int32_t>(tick - lastTick);
    lastTick = tick;
    if (difference > 0 && difference < StallMilliseconds) {
      gathered += difference;
      if (gathered > FrameMilliseconds) {
        os::SwapBuffers(os::GetGameDC());
        while (gathered > FrameMilliseconds) gathered -= FrameMilliseconds;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
    }
    os::Sleep(1);
    os::ProcessMessages();
  }
  mGL::ShutdownGL();
  return 0;
}
