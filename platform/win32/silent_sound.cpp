// The sound library on a machine with no audio device: the system can be made, but it never
// starts, so every call after it answers as the library does when no device opens.
#include "platform/sound.h"

namespace snd {

namespace {

// A single flag carries all the state: creating sets it, releasing clears it, and the
// speaker-mode, init and release calls accept a handle only while it is set. The other calls
// ignore their arguments and return a fixed error, so no sound or channel handle is handed out.
constexpr auto TheSystem = static_cast<FMOD_SYSTEM>(1);
bool Created = false;

}  // namespace

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  // Leaves the caller's handle unwritten; creating works again only after a release.
  if (Created) return FMOD_ERR_ALREADY_CREATED;
  Created = true;
  *system = TheSystem;
  return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t) {
  return Created && system == TheSystem ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

// Failing here does not clear Created, so the caller must still release the system before creating
// another.
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t, std::uint32_t, void*) {
  return Created && system == TheSystem ? FMOD_ERR_OUTPUT_INIT : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM) { return FMOD_ERR_UNINITIALIZED; }

// The sound pointer is not written, so callers must check the result before reading it.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM, const char*, std::uint32_t, void*, FMOD_SOUND*) {
  return FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM, const char*, std::uint32_t, void*, FMOD_SOUND*) {
  return FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND, std::uint32_t) { return FMOD_ERR_INVALID_HANDLE; }

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM, std::int32_t, FMOD_SOUND, std::int32_t, FMOD_CHANNEL*) {
  return FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL, float) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL, float) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL, float*) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL, float) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL, std::int32_t) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND) { return FMOD_ERR_INVALID_HANDLE; }
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM) { return FMOD_ERR_UNINITIALIZED; }

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system) {
  // No close is needed first, and a second release in a row fails because the flag is already
  // clear.
  if (!Created || system != TheSystem) return FMOD_ERR_INVALID_HANDLE;
  Created = false;
  return FMOD_OK;
}

}  // namespace snd
