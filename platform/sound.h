// The sixteen calls the game makes into its sound library: one audio system, sounds loaded
// whole (samples) or read while they play (streams), and up to sixteen stereo channels.
// Implemented once in sound_core.cpp over a backend for each machine (sound_backend.h says what
// a backend owes). Everything below holds on every machine unless it names one.
//
// Results. Every call returns a result code and changes nothing when it is not FMOD_OK; a
// handle or a value written through a pointer is written only on FMOD_OK. A zero, stale or
// never-given handle gets FMOD_ERR_INVALID_HANDLE. Any call may come from any thread; the
// library serialises them, and none of them waits for the audio device to play anything.
//
// Files. Every backend decodes WAV, mono or stereo, at 8,000 to 48,000 Hz, encoded as 8, 16,
// 24 or 32-bit integer PCM, 32 or 64-bit float, IMA ADPCM or MS ADPCM, and MP3 (the game's
// music), with two exceptions that give FMOD_ERR_FORMAT instead: the browser's decoders read no
// ADPCM, and the null backend (no output at all, for the library's own tests) reads integer PCM
// and float WAV alone, neither ADPCM nor MP3. A backend may
// decode more (on Linux: FLAC, Ogg Vorbis and whatever else libsndfile reads). A WAV whose data
// chunk claims more bytes than the file holds has been cut short and is refused as broken; a
// data length of 0xFFFFFFFF (left by recorders that could not go back) means "to the end of the
// file", and one of 0 an empty sound, refused as broken. Anything but a regular file (a FIFO, a
// device, a folder) is refused as broken, at once: nothing waits for a writer. Windows cannot
// open a folder as a file at all, so there a folder is FMOD_ERR_FILE_NOTFOUND.
#pragma once

#include <cstdint>

namespace snd {

// Opaque handles; 0 is never a live one. A channel handle names one use of a channel: once
// that sound has finished, the channel has been taken for another, or the sound or the system
// has been released, the handle is refused.
enum class FMOD_SYSTEM : std::uint32_t {};
enum class FMOD_SOUND : std::uint32_t {};
enum class FMOD_CHANNEL : std::uint32_t {};

enum FMOD_RESULT : std::int32_t {
  FMOD_OK = 0,
  FMOD_ERR_INVALID_HANDLE = 1,   // zero, stale or never handed out
  FMOD_ERR_INVALID_PARAM = 2,    // an argument out of range, a NaN, or a null pointer
  FMOD_ERR_UNINITIALIZED = 3,    // the system has not been started, or start-up failed
  FMOD_ERR_INITIALIZED = 4,      // the call only fits before start-up
  FMOD_ERR_OUTPUT_INIT = 5,      // no audio device could be opened
  FMOD_ERR_FILE_NOTFOUND = 6,    // the file cannot be opened
  FMOD_ERR_FORMAT = 7,           // the file is empty, cut short or not a sound this machine decodes
  FMOD_ERR_MEMORY = 8,           // the library's tables, or the mixer's, are full
  FMOD_ERR_ALREADY_CREATED = 9,  // one audio system at a time
};

constexpr std::int32_t FMOD_SPEAKERMODE_STEREO = 2;  // the only output the library gives
constexpr std::uint32_t FMOD_INIT_NORMAL = 0;
constexpr std::uint32_t FMOD_DEFAULT = 0;        // creation mode: plays once
constexpr std::uint32_t FMOD_LOOP_OFF = 1;       // Sound_SetMode: plays once
constexpr std::uint32_t FMOD_LOOP_NORMAL = 2;    // Sound_SetMode: loops without a gap
constexpr std::int32_t FMOD_CHANNEL_FREE = -1;   // PlaySound: any free channel
constexpr std::int32_t FMOD_CHANNEL_REUSE = -2;  // PlaySound: the channel the handle names
constexpr int MaxSystemChannels = 16;            // the most that System_Init accepts
// A sample is decoded whole into memory, and a few kilobytes of a compressed file can hold
// hours of sound, so a sample's length has a ceiling: one minute at 48 kHz, 11 MB of stereo,
// many times any effect. A longer file is refused as broken (FMOD_ERR_FORMAT), on its header's
// word where the header is exact. A stream may be of any length.
constexpr std::int64_t MaxSampleFrames = 60 * 48000;

// Called by InitAudio, in this order, then Update. Create: FMOD_ERR_ALREADY_CREATED while a
// system exists (until its Release). SetSpeakerMode: stereo only (else FMOD_ERR_INVALID_PARAM),
// before Init (else FMOD_ERR_INITIALIZED). Init opens the default device with 1 to
// MaxSystemChannels channels (else FMOD_ERR_INVALID_PARAM); its flags and extra driver data are
// not used; FMOD_ERR_OUTPUT_INIT when there is no device, after which every call but Close and
// Release answers FMOD_ERR_UNINITIALIZED or FMOD_ERR_INVALID_HANDLE, and Init may be tried
// again. A second Init without a Close gives FMOD_ERR_INITIALIZED.
//
// A device that goes away in play (headphones unplugged, a headset switched off, the sound
// server ended) changes no handle and no result: every call answers as before, and the game
// plays on, silent, until the machine has an output again; then the library opens its default
// output by itself and is heard there. Every sound stays loaded and every handle stays good. A
// channel keeps its volume, pan, frequency and pause; a stream goes on from where it had been
// read to, a little past what was last heard: the 0.4 s it had queued for the device that went,
// and under Wine what Wine went on taking after its sound server had gone; a looping sample
// starts again from its beginning; a one-shot sample playing when the device went away, or
// started while there was none, is not heard, and its channel is freed as if it had played out.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, std::int32_t speakerMode);
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, std::int32_t maxChannels, std::uint32_t flags,
                             void* extraDriverData);
// Called at the end of InitAudio, PlayEffect and PlayMusic: frees the channels whose one-shots
// have played out. Nothing needs it: streams play on and loop without it.
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM system);

// Called by LoadSound. A sample is decoded whole into memory now; a stream keeps its file open
// and is decoded as it plays, at the sound's own rate, so the music's length costs no memory.
// In the browser, which has no decoder that reads a file in pieces, a stream is decoded whole
// too, at 44,100 Hz: there every sound's own rate, as GetFrequency gives it, is 44,100 Hz.
// mode is FMOD_DEFAULT, FMOD_LOOP_OFF or FMOD_LOOP_NORMAL, and exinfo must be null (else
// FMOD_ERR_INVALID_PARAM, as for a null path or sound). FMOD_ERR_MEMORY once 255 sounds are
// live; a failed creation takes up no entry. A stream whose file is later changed or removed
// plays on from the file it opened, never from the path again.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                    void* exinfo, FMOD_SOUND* sound);
FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, std::uint32_t mode,
                                     void* exinfo, FMOD_SOUND* sound);
// Called by LoadSound after creation: FMOD_LOOP_OFF or FMOD_LOOP_NORMAL (anything else is
// FMOD_ERR_INVALID_PARAM), for later plays; a channel already playing keeps its own.
FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND sound, std::uint32_t mode);

// Called by PlayEffect and PlayMusic: channelIndex is FMOD_CHANNEL_FREE, FMOD_CHANNEL_REUSE or
// 0 to maxChannels - 1 (else FMOD_ERR_INVALID_PARAM). FREE takes a free channel; when every
// channel is busy, the oldest one-shot yields, and a stream yields only when nothing else is
// playing. REUSE takes the channel that *channel names while it is live, else as FREE. A
// number takes that channel, whatever it plays. The new channel's handle is written back. The
// sound starts from its first frame, at full volume, centre pan and its own rate; paused, it is
// silent until SetPaused(0). A stream has one read position: playing it again stops it on any
// other channel and starts it afresh on the new one.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, std::int32_t channelIndex, FMOD_SOUND sound,
                                  std::int32_t paused, FMOD_CHANNEL* channel);
// Called by PlayEffect and PlayMusic on the channel just started; a NaN is FMOD_ERR_INVALID_PARAM.
// Pan -1 (left only) to 1 (right only), equal power, 0.71 of a mono sound on each side at 0;
// volume 0 to 1, linear; both clamped. A stereo sound keeps its own sides and ignores the pan.
// The frequency is in Hz, the sound's own rate until it is set, clamped to 1/256 to 10 times
// that rate; 0 or less stops the channel and frees it. Pausing holds the sound where it is;
// unpausing plays on from there.
FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan);
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume);
FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL channel, float* frequency);
FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL channel, float frequency);
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, std::int32_t paused);

// Called by ShutdownAudio: each loaded sound, then Close, then Release. Releasing a sound stops
// every channel that plays it. Close stops and frees every sound and channel the system holds
// (FMOD_ERR_UNINITIALIZED when it was not started); Init may start it again, and streams
// created then play as before. Release closes a started system and frees it, so that Create
// may make another.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound);
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system);
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system);

}  // namespace snd
