// What the shell's stand-ins record and follow: the log of calls made to them in order, the
// millisecond counter's script, and hooks that let a test act inside the message processing
// and inside a step.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace standin {

// Every call that reached a stand-in, in order, as "Name" or "Name(arguments)".
extern std::vector<std::string> Calls;
void Record(const std::string& call);

// The scripted platform. GetTickCount answers these in turn; once the script has run out,
// the next message processing closes the window, so Main always comes to an end.
extern std::deque<std::uint32_t> Ticks;
extern std::string Folder;  // what ExecutableFolder answers

// Run inside the n-th message processing (0 is the one of start-up) and the n-th StepWorld.
extern std::function<void(int)> OnMessages;
extern std::function<void(int)> OnStep;
extern int MessagesSoFar;  // message processings since the last Reset
extern int StepsSoFar;     // StepWorld calls since the last Reset
extern int SwapsSoFar;     // SwapBuffers calls since the last Reset
// The SwapBuffers call (counted from 1) that shows nothing and returns false, as for a window
// that has had another size; 0: every swap shows its frame.
extern int RefusedSwap;

// Empties the log and the script, drops the hooks, and puts the game state and the world's
// counts back to their start values; and the platform, where the test runs on the scripted one.
void Reset();
extern void (*ResetPlatform)();  // set by the scripted platform

}  // namespace standin
