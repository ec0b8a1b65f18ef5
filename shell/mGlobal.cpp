// Start-up, the fixed-step main loop and shutdown.
#include "shell/mGlobal.h"

namespace mGlobal {

int GameState = 0;

void Main() {}

}  // namespace mGlobal
