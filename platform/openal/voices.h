// The OpenAL half of a sound backend, shared by OpenAL Soft on Linux and emscripten's OpenAL in
// the browser: one source per voice, one buffer per sample, a few queued buffers per stream. It
// defines the voice and sample calls of sound_backend.h; the backend's own file opens the device,
// decodes the files and feeds the streams.
#pragma once

#include <AL/al.h>

namespace snd {
namespace backend {

// Called by OpenDevice once the context is current: makes a source and its stream buffers for
// each voice; false, with none of them left, when OpenAL cannot give them all.
bool MakeVoices(int voices);
// Called by CloseDevice before the context goes.
void DeleteVoices();
// The OpenAL source of a voice, for settings of one OpenAL only.
ALuint VoiceSource(int voice);

}  // namespace backend
}  // namespace snd
