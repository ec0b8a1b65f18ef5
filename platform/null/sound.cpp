// The sound library's backend for a machine with no sound of its own yet: there is never a
// device to open, so System_Init fails and every later call is answered as with no device.
#include "platform/sound_backend.h"

namespace snd {
namespace backend {

struct Decoder {};

FMOD_RESULT OpenDecoder(const char*, Decoder**, DecoderInfo*) { return FMOD_ERR_FILE_NOTFOUND; }
std::int64_t ReadDecoder(Decoder*, std::int16_t*, std::int64_t) { return 0; }
bool RewindDecoder(Decoder*) { return false; }
void WaitDecoder(Decoder*) {}
void CloseDecoder(Decoder*) {}

FMOD_RESULT OpenDevice(int) { return FMOD_ERR_OUTPUT_INIT; }
void StopFeeding() {}
void CloseDevice() {}

FMOD_RESULT MakeSample(int, const std::int16_t*, std::int64_t, int, int) { return FMOD_ERR_MEMORY; }
void FreeSample(int) {}

void LoadSample(int, int, bool) {}
void LoadStream(int) {}
int StreamRoom(int) { return 0; }
void QueueStream(int, const std::int16_t*, int, int, int) {}
int StreamQueued(int) { return 0; }
void PlayVoice(int) {}
void PauseVoice(int) {}
void StopVoice(int) {}
bool VoiceStopped(int) { return true; }
void SetPan(int, float) {}
void SetVolume(int, float) {}
void SetPitch(int, float) {}

}  // namespace backend
}  // namespace snd
