// The recording stand-in for the sound library: logs each call with its arguments, floats to
// nine significant digits so that a product can be checked to the last bit.
#include "tests/support/sound_recorder.h"

#include <algorithm>
#include <cstdio>

namespace snd::recorder {

// Answers the sound library's calls without playing anything: each one adds a line of text to
// Calls and returns success or a failure that Plan asks for. A test sets up Plan, runs the code
// that uses the library, then looks at Calls. Arguments become text through Number or Pointer
// before Log joins them. Plan is used up on the way, as sound handles count upwards and channel
// handles are taken from a queue, so Reset has to renew it along with the log.
Script Plan;
std::vector<std::string> Calls;

void Reset() {
  Plan = Script{};
  Calls.clear();
}

}  // namespace snd::recorder

namespace snd {
namespace {

using recorder::Calls;
using recorder::Plan;

std::string Number(std::uint32_t value) { return std::to_string(value); }
std::string Number(std::int32_t value) { return std::to_string(value); }
// Nine significant digits tell any two different floats apart: 0.1f is logged as 0.100000001.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}
// Takes the handle types. The plain overloads above win for an exact match, so integers and floats
// do not come here.
template <typename Handle>
std::string Number(Handle handle) {
  return std::to_string(static_cast<std::uint32_t>(handle));
}
// Addresses differ from run to run, so only null or not is logged, which keeps the expected lines
// fixed.
std::string Pointer(const void* p) { return p == nullptr ? "null" : "ptr"; }

// Log("Sound_SetMode", "3", "2") adds "Sound_SetMode(3, 2)". The separator starts empty and
// becomes a comma after the first argument; the fold runs left to right, so the arguments keep
// their order. The constant FMOD_OK lets simple calls return the result of Log directly.
template <typename... Args>
FMOD_RESULT Log(const char* name, const Args&... args) {
  std::string line = name;
  line += '(';
  const char* separator = "";
  ((line += separator, line += args, separator = ", "), ...);
  line += ')';
  Calls.push_back(line);
  return FMOD_OK;
}

// Shared by samples and streams, which therefore draw handles from one sequence. The call is
// logged before the path is looked up, so a refused load shows in the log too. A refusal leaves
// the caller's handle untouched and uses up no number.
FMOD_RESULT Create(const char* name, FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                   void* exinfo, FMOD_SOUND* sound) {
  Log(name, Number(system), std::string(path), Number(mode), Pointer(exinfo));
  const auto& bad = Plan.Unloadable;
  if (std::find(bad.begin(), bad.end(), path) != bad.end()) return FMOD_ERR_FILE_NOTFOUND;
  *sound = static_cast<FMOD_SOUND>(Plan.NextSound++);
  return FMOD_OK;
}

}  // namespace

// The log shows whether a place for the handle was given, not the handle; later calls log its
// value.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system) {
  *system = static_cast<FMOD_SYSTEM>(Plan.System);
  return Log("System_Create", Pointer(system));
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t speakerMode) {
  return Log("System_SetSpeakerMode", Number(system), Number(speakerMode));
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t flags,
                             void* extraDriverData) {
  return Log("System_Init", Number(system), Number(maxChannels), Number(flags),
             Pointer(extraDriverData));
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM system) { return Log("System_Update", Number(system)); }

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                    void* exinfo, FMOD_SOUND* sound) {
  return Create("System_CreateSound", system, path, mode, exinfo, sound);
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                     void* exinfo, FMOD_SOUND* sound) {
  return Create("System_CreateStream", system, path, mode, exinfo, sound);
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND sound, std::uint32_t mode) {
  return Log("Sound_SetMode", Number(sound), Number(mode));
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, std::int32_t channelIndex, FMOD_SOUND sound,
                                  std::int32_t paused, FMOD_CHANNEL* channel) {
  // The handle passed in is logged too: REUSE depends on it.
  Log("System_PlaySound", Number(system), Number(channelIndex), Number(sound), Number(paused),
      Number(*channel));
  // Once the queue is empty the caller's channel handle stays as it was, and the call still
  // succeeds.
  if (!Plan.Channels.empty()) {
    *channel = static_cast<FMOD_CHANNEL>(Plan.Channels.front());
    Plan.Channels.pop_front();
  }
  return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan) {
  return Log("Channel_SetPan", Number(channel), Number(pan));
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume) {
  return Log("Channel_SetVolume", Number(channel), Number(volume));
}

FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL channel, float* frequency) {
  Log("Channel_GetFrequency", Number(channel), Pointer(frequency));
  // The refusal comes after the logging and leaves the caller's variable as it was, so a test can
  // see what is made of a frequency that was not written.
  if (!Plan.WriteFrequency) return FMOD_ERR_INVALID_HANDLE;
  *frequency = Plan.Frequency;
  return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL channel, float frequency) {
  return Log("Channel_SetFrequency", Number(channel), Number(frequency));
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused) {
  return Log("Channel_SetPaused", Number(channel), Number(paused));
}

// Handles are logged but not tracked, so releasing one twice adds two lines and succeeds both
// times.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound) { return Log("Sound_Release", Number(sound)); }

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system) { return Log("System_Close", Number(system)); }

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system) {
  return Log("System_Release", Number(system));
}

}  // namespace snd
