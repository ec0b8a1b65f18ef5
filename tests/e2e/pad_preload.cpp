// Put into the real game with LD_PRELOAD by the pad's end-to-end test, and never shipped: a pad on
// SDL's virtual joystick driver, a real SDL device inside the game's own process, plugged in,
// played and pulled out as the lines written to the named pipe in VEXMOOR_TEST_PAD say:
// "plug", "button a 1", "axis leftx -1", "unplug". The game's code has no part in it.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/testing.h"

namespace {

constexpr const char* PipeVariable = "VEXMOOR_TEST_PAD";
constexpr int LineLength = 256;  // characters, more than any command

void Follow(const std::string& path) {
  FILE* commands = std::fopen(path.c_str(), "r");
  if (!commands) return;
  int pad = -1;
  char line[LineLength];
  while (std::fgets(line, sizeof line, commands)) {
    std::istringstream words(line);
    std::string verb;
    std::string name;
    words >> verb >> name;
    if (verb == "plug") {
      pad = os::testing::AttachPad();
    } else if (verb == "unplug") {
      os::testing::DetachPad(pad);
      pad = -1;
    } else if (verb == "button") {
      int held = 0;
      words >> held;
      os::testing::SetPadButton(pad, name.c_str(), held != 0);
    } else if (verb == "axis") {
      float value = 0;
      words >> value;
      os::testing::SetPadAxis(pad, name.c_str(), value);
    }
  }
  std::fclose(commands);
}

// SDL's joystick calls take its own lock, so they may come from this thread while the game pumps.
__attribute__((constructor)) void StartFollowing() {
  const char* path = std::getenv(PipeVariable);
  if (!path || !*path) return;
  std::thread(Follow, std::string(path)).detach();
}

}  // namespace
