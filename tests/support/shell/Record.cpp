// The log and the script shared by the shell's stand-ins.
#include "tests/support/shell/Record.h"

#include "shell/mGlobal.h"
#include "window/mInput.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace standin {

std::vector<std::string> Calls;
std::deque<std::uint32_t> Ticks;
std::string Folder = "/opt/vexmoor/";
std::function<void(int)> OnMessages;
std::function<void(int)> OnStep;
int MessagesSoFar = 0;
int StepsSoFar = 0;
// Starts as a constant null, set before any initialiser runs, so the scripted platform can install
// its function during start-up without this definition overwriting it later.
void (*ResetPlatform)() = nullptr;
int SwapsSoFar = 0;
int RefusedSwap = 0;

void Record(const std::string& call) { Calls.push_back(call); }

void Reset() {
  Calls.clear();
  Ticks.clear();
  Folder = "/opt/vexmoor/";
  OnMessages = nullptr;
  OnStep = nullptr;
  MessagesSoFar = 0;
  StepsSoFar = 0;
  // Null when no scripted platform is linked in. Reset leaves the pointer itself set, so the
  // platform is put back and watched again at every Reset.
  if (ResetPlatform) ResetPlatform();
  SwapsSoFar = 0;
  RefusedSwap = 0;
  mGlobal::GameState = 0;
  mInput::Keys = {};
  mInput::MouseButtons = {};
  mInput::MouseX = 0;
  mInput::MouseY = 0;
  mInput::MouseDownX = 0;
  mInput::MouseDownY = 0;
  mInput::MouseDragging = 0;
  mUnit::AlienCount = 0;
  mUnit::BulletCount = 0;
  mParticle::ParticleCount = 0;
  mPhysics::Score = 0;
}

}  // namespace standin
