// Stand-ins for the sixteen calls the game makes into its sound library: one audio system,
// sounds loaded whole (samples) or read while they play (streams), and sixteen stereo channels.
// Implemented once in sound_core.cpp over a backend for each machine (sound_backend.h): on
// Linux OpenAL Soft and libsndfile, with a feeder thread of its own for streams.
// Every call returns a result code; a zero, stale or unknown handle gets an error and nothing
// else happens.
#pragma once

#include <cstdint>

namespace snd {

// Opaque handles; 0 is never a live one. A channel handle names one use of a channel: once
// that sound has finished or the channel has been taken for another, the handle is refused.
enum class FMOD_SYSTEM : std::uint32_t {};
enum class FMOD_SOUND : std::uint32_t {};
enum class FMOD_CHANNEL : std::uint32_t {};

enum FMOD_RESULT : std::int32_t {
  FMOD_OK = 0,
  FMOD_ERR_INVALID_HANDLE = 1,  // zero, stale or never handed out
  FMOD_ERR_INVALID_PARAM = 2,   // an argument out of range, or a null pointer
  FMOD_ERR_UNINITIALIZED = 3,   // the system has not been started, or start-up failed
  FMOD_ERR_INITIALIZED = 4,     // the call only fits before start-up
  FMOD_ERR_OUTPUT_INIT = 5,     // no audio device could be opened
  FMOD_ERR_FILE_NOTFOUND = 6,   // the file cannot be opened
  FMOD_ERR_FORMAT = 7,          // the file is empty, truncated or not a sound we decode
  FMOD_ERR_MEMORY = 8,          // the library's tables, or OpenAL's, are full
  FMOD_ERR_ALREADY_CREATED = 9, // one audio system at a time
};

constexpr std::int32_t FMOD_SPEAKERMODE_STEREO = 2;  // the only output the library gives
constexpr std::uint32_t FMOD_INIT_NORMAL = 0;
constexpr std::uint32_t FMOD_DEFAULT = 0;       // creation mode: plays once
constexpr std::uint32_t FMOD_LOOP_OFF = 1;      // Sound_SetMode: plays once
constexpr std::uint32_t FMOD_LOOP_NORMAL = 2;   // Sound_SetMode: loops without a gap
constexpr std::int32_t FMOD_CHANNEL_FREE = -1;  // PlaySound: any free channel
constexpr std::int32_t FMOD_CHANNEL_REUSE = -2; // PlaySound: the channel the handle names
constexpr int MaxSystemChannels = 16;           // the most that System_Init accepts
// A sample is decoded whole into memory, and a few kilobytes of a compressed file can hold
// hours of sound, so a sample's length has a ceiling: one minute at 48 kHz, 11 MB of stereo,
// many times any effect. A longer file is refused as broken (FMOD_ERR_FORMAT), on its header's
// word where the header is exact. A stream is decoded as it plays and may be of any length.
constexpr std::int64_t MaxSampleFrames = 60 * 48000;

// Called by InitAudio, in this order, then Update. System_Init opens the default device with
// 1 to MaxSystemChannels channels; its flags and extra driver data are not used.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t speakerMode);
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t flags,
                             void* extraDriverData);
// Called at the end of InitAudio, PlayEffect and PlayMusic; streams play on without it.
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM system);

// Called by LoadSound: a sample is decoded whole into memory; a stream keeps its file open and
// is decoded as it plays. The handle is written only on success. exinfo must be null.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                    void* exinfo, FMOD_SOUND* sound);
FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                     void* exinfo, FMOD_SOUND* sound);
// Called by LoadSound after creation: FMOD_LOOP_OFF or FMOD_LOOP_NORMAL, for later plays.
FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND sound, std::uint32_t mode);

// Called by PlayEffect and PlayMusic: channelIndex is FMOD_CHANNEL_FREE, FMOD_CHANNEL_REUSE or
// 0 to maxChannels - 1. When every channel is busy, the oldest one-shot yields; a stream yields
// last. The new channel's handle is written back, also for REUSE.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, std::int32_t channelIndex, FMOD_SOUND sound,
                                  std::int32_t paused, FMOD_CHANNEL* channel);
// Called by PlayEffect and PlayMusic on the channel just started. Pan -1 (left) to 1 (right),
// volume 0 to 1 (both clamped); a stereo sound keeps its own sides and ignores the pan. The
// frequency is in Hz, the sound's own rate until it is set; 0 or less stops the channel and
// frees it.
FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan);
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume);
FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL channel, float* frequency);
FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL channel, float frequency);
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused);

// Called by ShutdownAudio: each loaded sound, then Close, then Release. Close stops and frees
// everything the system still holds.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound);
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system);
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system);

}  // namespace snd
