// The floor for the title-screen CPU measurement: the game's window and nothing else, with the
// same 1 ms sleep and message processing per pass as the game's loop, until it is closed.
#include "platform/display.h"
#include "platform/system.h"
#include "shell/mGlobal.h"
#include "window/fViewport.h"

int main() {
  fViewport::Show();
  os::ProcessMessages();
  while (mGlobal::GameState >= 0) {
    os::Sleep(1);
    os::ProcessMessages();
  }
  return 0;
}
