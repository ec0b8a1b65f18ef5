// The game shell: start-up, the fixed-step main loop, shutdown, and the game state.
#pragma once

namespace mGlobal {

constexpr int StateQuit = -1;    // the window has closed; the loop ends at its next test
constexpr int StateTitle = 0;    // title screen: time passes, nothing is stepped
constexpr int StatePlaying = 1;  // a game is running

extern int GameState;

// The program: brings everything up, runs the loop until the window closes, shuts down.
void Main();

}  // namespace mGlobal
