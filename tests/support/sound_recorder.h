// A recording stand-in for the sound library: every call is logged as one line of text, and
// what it writes back (handles, the frequency) follows a script that the test sets.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace snd::recorder {

struct Script {
  std::uint32_t System = 0x101;         // written by System_Create
  std::uint32_t NextSound = 0x201;      // written by each successful create, then counts up
  std::vector<std::string> Unloadable;  // paths whose creation fails and writes nothing
  std::deque<std::uint32_t> Channels;   // written by PlaySound in turn; when empty, nothing
  bool WriteFrequency = true;           // false: GetFrequency fails and writes nothing
  float Frequency = 44100.0f;           // Hz, written by GetFrequency
};

extern Script Plan;
extern std::vector<std::string> Calls;

// Forgets the calls and goes back to the default script.
void Reset();

}  // namespace snd::recorder
