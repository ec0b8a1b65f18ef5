// The OpenAL half of a sound backend, shared by OpenAL Soft on Linux and emscripten's OpenAL in
// the browser: the context, one source per voice, one buffer per sample, a few queued buffers
// per stream. It defines CloseDevice and the voice and sample calls of sound_backend.h; the
// backend's own file opens the device, decodes the files and feeds the streams.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/sound.h"

namespace snd {
namespace backend {

constexpr int MaxStreamBuffers = 16;  // the most buffers a backend queues per playing stream

// Called by OpenDevice with the device it has opened: creates the context with these
// attributes (null for OpenAL's own), makes it current and makes a source and streamBuffers
// (1 to MaxStreamBuffers) buffers for each voice. FMOD_ERR_OUTPUT_INIT, with the device closed
// and nothing of it left, when OpenAL cannot give them all.
FMOD_RESULT OpenVoices(ALCdevice* device, const ALCint* attributes, int voices, int streamBuffers);
// Called by OpenDevice after OpenVoices, for the settings only one OpenAL has: a voice's source.
ALuint VoiceSource(int voice);

// For a device that goes away (sound_backend.h). OpenedDevice: the one the voices are on.
// VoicesBroken: true when they could not all be made on the replacement for a lost one, which is
// then as good as lost too. MoveVoices, under the lock: makes the context current on the
// replacement, with the voices and every sample made afresh there, and keeps the old device for
// CloseLostDevice, which closes it without the lock.
ALCdevice* OpenedDevice();
bool VoicesBroken();
void MoveVoices(ALCdevice* device, ALCcontext* context);
void CloseLostDevice();

}  // namespace backend
}  // namespace snd
