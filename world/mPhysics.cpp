// The simulation step.
#include "world/mPhysics.h"

namespace mPhysics {

float ThrustSoundTimer = 0;
float SpawnTimer = 0;
int Score = 0;
float StepSeconds = 0;

void StepWorld(int) {}

}  // namespace mPhysics
