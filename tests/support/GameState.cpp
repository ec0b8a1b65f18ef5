// Stand-in for the game shell: only the shared game state, for executables without Main.
#include "shell/mGlobal.h"

namespace mGlobal {

int GameState = 0;

}  // namespace mGlobal
