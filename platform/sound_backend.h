// The seam inside the sound library. sound_core.cpp keeps what is the same on every machine:
// the handles, the sound and channel tables, the argument checks, the choice of channel, the
// reading of streams and the lock. A backend (openal/, null/, ...) decodes files and mixes
// voices. Voices are numbered 0 to OpenDevice's count less one, one per channel; sounds 1 to 255,
// as the core's table numbers them. The core holds its lock around every call below except where
// it says otherwise, so a backend needs no lock of its own and must never block in one.
#pragma once

#include <cstdint>

#include "platform/sound.h"

namespace snd {
namespace backend {

constexpr int StreamBuffers = 4;          // buffers queued per playing stream
constexpr int StreamBufferFrames = 4096;  // frames per stream buffer, ~93 ms at 44.1 kHz
constexpr int MaxFileChannels = 2;        // mono and stereo files only
constexpr float MinPitch = 1.0f / 256.0f; // playback rate over the sound's own, that every
constexpr float MaxPitch = 10.0f;         // backend's mixer must reach

struct Decoder;  // one open sound file: the backend's own record

struct DecoderInfo {
  int Rate = 0;              // Hz
  int Channels = 0;          // 1 to MaxFileChannels
  std::int64_t Frames = 0;   // the length the file's header gives
  bool FramesExact = false;  // false where the header only estimates it (MP3)
};

// Called by CreateSound and CreateStream: opens a sound file without ever blocking.
// FMOD_ERR_FILE_NOTFOUND when it cannot be opened, FMOD_ERR_FORMAT for anything but a regular
// file or a file that is not a whole mono or stereo sound. The decoder calls run without the
// lock while a sound is being created, and with it while a stream plays or is released.
FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info);
// Up to frames frames of 16-bit samples, channels interleaved; fewer only at the file's end.
std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames);
// Back to the first frame, from the file already open (never by its path again); false when
// that cannot be done.
bool RewindDecoder(Decoder* decoder);
void CloseDecoder(Decoder* decoder);

// Called by System_Init: opens the default output with this many voices (1 to
// MaxSystemChannels) and starts whatever feeds the streams; FMOD_ERR_OUTPUT_INIT if it cannot.
FMOD_RESULT OpenDevice(int voices);
// Called by System_Close, without the lock, before anything is freed: stops the stream
// feeding and waits until it has stopped.
void StopFeeding();
// Called by System_Close once every voice has stopped and every sound has been freed.
void CloseDevice();

// Called by CreateSound with a sample's whole decoded sound; FMOD_ERR_MEMORY if the mixer
// cannot hold it. Called by Sound_Release and System_Close to let it go.
FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate);
void FreeSample(int sound);

// Called by PlaySound: readies a voice, stopped, at full volume, centre pan and pitch 1, to play
// a sample once or looping, or a stream whose buffers the core then queues.
void LoadSample(int voice, int sound, bool looping);
void LoadStream(int voice);
// Called while a stream plays: how many more buffers the voice takes now (the ones it has
// played are taken back), one buffer of 1 to StreamBufferFrames frames, and how many are queued.
int StreamRoom(int voice);
void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate);
int StreamQueued(int voice);
// Starts or resumes a voice from where it stands (a playing one plays on), pauses it, or stops
// it and lets go of what it was playing.
void PlayVoice(int voice);
void PauseVoice(int voice);
void StopVoice(int voice);
// True once a voice has stopped by itself: a sample played out, a stream out of buffers.
bool VoiceStopped(int voice);
// Called by the channel calls, with values already clamped: pan -1 (left) to 1 (right),
// volume 0 to 1, pitch MinPitch to MaxPitch.
void SetPan(int voice, float pan);
void SetVolume(int voice, float volume);
void SetPitch(int voice, float pitch);

}  // namespace backend

namespace core {

// Called by the backend's feeder (a thread of its own, or a timer where there are no threads)
// every few milliseconds, with no lock held: takes the lock, refills every playing stream,
// starts again one that ran dry and frees the channel of one that has played out.
void FeedStreams();

}  // namespace core
}  // namespace snd
