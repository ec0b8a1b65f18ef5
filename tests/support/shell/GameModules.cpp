// Stand-ins for the world, the graphics and the sound bank as the shell and the window reach
// them: each call is recorded, and the world keeps only the counts and score that a new game
// empties.
#include <string>

#include "audio/mAudio.h"
#include "graphics/mDrawing.h"
#include "graphics/mGL.h"
#include "tests/support/shell/Record.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace mUnit {
int AlienCount = 0;
int BulletCount = 0;
}  // namespace mUnit

namespace mParticle {
int ParticleCount = 0;
}  // namespace mParticle

namespace mPhysics {
int Score = 0;

void StepWorld(int ms) {
  standin::Record("StepWorld(" + std::to_string(ms) + ")");
  const int step = standin::StepsSoFar++;
  if (standin::OnStep) standin::OnStep(step);
}
}  // namespace mPhysics

namespace mGL {
void InitGL(os::HDC hDC) { standin::Record(hDC ? "InitGL(dc)" : "InitGL(null)"); }
void ShutdownGL() { standin::Record("ShutdownGL"); }
void LoadTexture(const std::string& path, int slot, int filter) {
  standin::Record("LoadTexture(" + path + "," + std::to_string(slot) + "," +
                  std::to_string(filter) + ")");
}
}  // namespace mGL

namespace mDrawing {
void DrawGame() { standin::Record("DrawGame"); }
void DrawTitle() { standin::Record("DrawTitle"); }
}  // namespace mDrawing

namespace mAudio {
void InitAudio() { standin::Record("InitAudio"); }
void ShutdownAudio() { standin::Record("ShutdownAudio"); }
void LoadSound(const std::string& path, int slot, bool isSample, bool looping) {
  standin::Record("LoadSound(" + path + "," + std::to_string(slot) + "," +
                  (isSample ? "sample" : "stream") + "," + (looping ? "loop" : "once") + ")");
}
void PlayEffect(int slot, float, float, float) {
  standin::Record("PlayEffect(" + std::to_string(slot) + ")");
}
void PlayMusic(int slot, float pan, float volume, float pitchFactor) {
  standin::Record("PlayMusic(" + std::to_string(slot) + "," + std::to_string(pan) + "," +
                  std::to_string(volume) + "," + std::to_string(pitchFactor) + ")");
}
}  // namespace mAudio
