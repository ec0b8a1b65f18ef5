// The seam inside the sound library. sound_core.cpp keeps what is the same on every machine:
// the handles, the sound and channel tables, the argument checks, the choice of channel, the
// reading of streams, the rule for a WAV cut short and the lock. A backend (openal/, xaudio2/,
// web/, null/) decodes files and mixes voices; a new one is written from this header alone.
//
// Numbering. Voices are 0 to OpenDevice's count less one, one per channel; sounds 1 to 255, as
// the core's table numbers them. Every argument below has been checked by the core: a backend
// never sees a voice or sound out of range, a null pointer or a pitch outside its bounds.
//
// The lock. The core holds its lock around every call below except where it says otherwise, so
// a backend needs no lock of its own, and must never block under it: no waiting for the audio
// thread, for a file that is not there yet, or for a voice to let go of its buffers. The game
// thread and the feeder both take that lock; a call that waits stalls the game's frame and
// every stream at once. Anything slow (opening or decoding a file) happens in the decoder calls
// made without the lock. Two calls are the exception: OpenDevice and CloseDevice run under the
// lock and may wait there (for a device to open, for the audio thread to end), since they come
// only from System_Init and System_Close, while no feeder runs and the game waits for its sound
// to start or stop anyway. A device that goes away in play is replaced by the calls made for
// it, which wait only without the lock.
//
// Formats. OpenDecoder must read every WAV that sound.h names (8, 16, 24 and 32-bit integer PCM,
// 32 and 64-bit float, IMA and MS ADPCM, mono or stereo) and MP3, and hand out 16-bit samples at
// the file's own rate. A backend whose machine has no decoder for one of them (the browser has
// none for ADPCM; the null backend reads no ADPCM or MP3) refuses it with FMOD_ERR_FORMAT, and
// its conformance run names the encodings it skips and why.
#pragma once

#include <cstdint>

#include "platform/sound.h"

namespace snd {
namespace backend {

constexpr int StreamBuffers = 4;           // buffers queued per playing stream
constexpr int StreamBufferFrames = 4096;   // frames per stream buffer, ~93 ms at 44.1 kHz
constexpr int MaxFileChannels = 2;         // mono and stereo files only
constexpr float MinPitch = 1.0f / 256.0f;  // playback rate over the sound's own, that every
constexpr float MaxPitch = 10.0f;          // backend's mixer must reach

struct Decoder;  // one open sound file: the backend's own record

struct DecoderInfo {
  int Rate = 0;              // Hz, the sound's own (44,100 in the browser, which resamples)
  int Channels = 0;          // 1 to MaxFileChannels
  std::int64_t Frames = 0;   // the length the file's header gives
  bool FramesExact = false;  // false where the header only estimates it (MP3)
};

// Called by CreateSound and CreateStream, without the lock. Opens a sound file without ever
// waiting on it (a FIFO or a device in place of the file must not hold it up). Returns
// FMOD_ERR_FILE_NOTFOUND when it cannot be opened, FMOD_ERR_FORMAT for anything but a regular
// file, for a WAV that core::WavDataBroken finds cut short or empty, and for a file that is not a
// whole mono or stereo sound this backend decodes; FMOD_OK with *decoder and *info written
// otherwise. A stream's decoder lives on while the sound does, and its later calls run under the
// lock.
FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info);
// Up to frames frames of 16-bit samples, channels interleaved. Fewer only at the file's end,
// where the core takes it to end whatever the header said; 0 from then on. A backend that decodes
// a file beside the game gives DecoderNotReady instead while it has not decoded those frames yet;
// a later call gives them. The others never do.
constexpr std::int64_t DecoderNotReady = -1;
std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames);
// Called by CreateSound, without the lock, when a sample's ReadDecoder gave DecoderNotReady:
// returns once it can give more. A backend that never gives DecoderNotReady does nothing here.
void WaitDecoder(Decoder* decoder);
// Back to the first frame, from the file already open (never by its path again, which may name
// something else by now). True when the next read gives the first frame again; false when that
// cannot be done, and the core then ends the stream.
bool RewindDecoder(Decoder* decoder);
// Closes the file and frees the decoder; the pointer is not used again.
void CloseDecoder(Decoder* decoder);

// Called by System_Init: opens the default output with this many voices (1 to
// MaxSystemChannels), every voice stopped, and starts whatever feeds the streams (a thread
// calling core::FeedStreams, or a timer where there are no threads); FMOD_ERR_OUTPUT_INIT, with
// nothing left open, if it cannot. It may be called again after CloseDevice.
FMOD_RESULT OpenDevice(int voices);
// Called by System_Close, without the lock, before anything is freed: stops the stream
// feeding and returns once no FeedStreams call is running or can start.
void StopFeeding();
// Called by System_Close once every voice has been stopped and every sample freed: lets go of
// the device and everything it made.
void CloseDevice();

// Called by CreateSound with a sample's whole decoded sound (1 to MaxSampleFrames frames);
// FMOD_ERR_MEMORY if the mixer cannot hold it. The pcm is the core's and goes after the call.
// Called by Sound_Release and System_Close, with no voice playing it any more, to let it go.
FMOD_RESULT MakeSample(int sound, const std::int16_t* pcm, std::int64_t frames, int channels,
                       int rate);
void FreeSample(int sound);

// Called by PlaySound: readies a voice, stopped, at full volume, centre pan and pitch 1, to play
// a sample from its first frame once or looping, or a stream whose buffers the core then
// queues. Whatever the voice played before is let go of first, without waiting.
void LoadSample(int voice, int sound, bool looping);
void LoadStream(int voice);
// Called while a stream plays. StreamRoom: how many more buffers the voice takes now, 0 to
// StreamBuffers (the ones it has played out are taken back); a backend whose feeding may be held
// up for longer than those last queues more, and gives up to its own number (the browser's, fed
// from the page's one thread, keeps 16). QueueStream: one buffer of 1 to
// StreamBufferFrames frames, copied before it returns, played after the ones before it without a
// gap; channels and rate are the stream's and never change on a voice. StreamQueued: the
// buffers queued and not yet played out, the one playing among them.
int StreamRoom(int voice);
void QueueStream(int voice, const std::int16_t* pcm, int frames, int channels, int rate);
int StreamQueued(int voice);
// PlayVoice starts or resumes a voice from where it stands (a playing one plays on, a stream
// that ran dry goes on with what was queued since). PauseVoice holds it where it is, silent.
// StopVoice stops it, silent at once, and lets go of what it was playing without waiting.
void PlayVoice(int voice);
void PauseVoice(int voice);
void StopVoice(int voice);
// True once a voice plays nothing: stopped, never started, a sample played out, a stream out of
// buffers. A paused voice has not stopped.
bool VoiceStopped(int voice);
// Called by the channel calls, with values already clamped: pan -1 (left only) to 1 (right
// only), applied to mono sounds alone; volume 0 to 1, linear; pitch MinPitch to MaxPitch. They
// hold for the rest of the voice's play and take effect within a few milliseconds.
void SetPan(int voice, float pan);
void SetVolume(int voice, float volume);
void SetPitch(int voice, float pitch);

// A device that goes away in play: unplugged, or its sound server gone. DeviceLost is asked
// under the lock on every feeder pass and must be cheap: true once the output has gone away,
// until UseReplacement. Meanwhile the core feeds no stream and keeps every channel but a one-shot
// sample's, and asks OpenReplacement on every pass, without the lock, from the feeder alone: it
// tries the machine's default output as it is now, as often as it sees fit, and is true once
// there is one that plays, false while there is none. It may wait for it, since nothing else
// waits on the feeder meanwhile, and touches no voice or sample. Then UseReplacement, under the
// lock, moves onto it: every sample as MakeSample made it, every voice stopped and empty, at full
// volume, centre pan and pitch 1, for the core to load again. CloseLost, without the lock, lets
// go of the device that went away. A backend whose output cannot go away answers false and does
// nothing in the others.
bool DeviceLost();
bool OpenReplacement();
void UseReplacement();
void CloseLost();

}  // namespace backend

namespace core {

// Called by the backend's feeder every few milliseconds (10 ms or less keeps four buffers of
// 4,096 frames well ahead), with no lock held: takes the lock, refills every playing stream,
// starts again one that ran dry and frees the channel of one that has played out; or, while the
// device is lost, tries for another and plays every kept channel on it once there is one.
void FeedStreams();

// Reads `bytes` bytes of an open file from `offset` into `into`; the bytes read, 0 at its end.
using ReadAt = std::int64_t (*)(void* file, std::int64_t offset, void* into, std::int64_t bytes);
// Where a RIFF WAVE file's sound data lies: the first data chunk's bytes, from Offset (just past
// the chunk's header) for Length bytes. A length field of 0xFFFFFFFF is what recorders leave when
// they could not go back to fill it in: "to the end", and Length is then what the file holds from
// Offset on. Found is false for a file that is not RIFF WAVE or has no data chunk. The length is
// the one claimed, which WavDataBroken judges; a backend that reads the data itself takes both
// from here.
struct WavData {
  bool Found = false;
  std::int64_t Offset = 0;
  std::int64_t Length = 0;
};
WavData FindWavData(ReadAt read, void* file, std::int64_t fileSize);
// Called by a backend's OpenDecoder on any file of fileSize bytes: true for a RIFF WAVE file
// whose data chunk claims more bytes than the file holds, so that it has been cut short, or
// claims none at all, an empty sound that some decoders would read to the end regardless ("to
// the end" is never cut short). Any other file is for the decoder to judge.
bool WavDataBroken(ReadAt read, void* file, std::int64_t fileSize);

// Called by the backends that read WAV themselves: turns samples integer PCM of 8 (unsigned),
// 16, 24 or 32 bits, or 32 or 64-bit float (-1 to 1), little-endian, into 16-bit ones. False for
// any other width, with nothing written.
bool PcmToShort(const unsigned char* bytes, int bits, bool isFloat, std::int64_t samples,
                std::int16_t* out);

}  // namespace core
}  // namespace snd
