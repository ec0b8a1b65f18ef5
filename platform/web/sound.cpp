// The sound library's backend in the browser, over emscripten's OpenAL with the voices and
// samples of openal/voices.cpp. The browser decodes every file whole; a stream then reads from
// that memory as the core asks. The page has one thread, so the streams are fed from a timer,
// which runs whenever the game sleeps.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/openal/voices.h"
#include "platform/sound_backend.h"

namespace snd {
namespace backend {

struct Decoder {
  std::int16_t* Pcm = nullptr;  // the whole sound, channels interleaved, from the browser
  std::int64_t Frames = 0;
  int Channels = 0;
  std::int64_t Position = 0;    // the next frame to read
};

namespace {

constexpr double kFeederPeriodMs = 10.0;
// Buffers queued per playing stream, 1.5 s of sound at 44.1 kHz: the page's one thread can be
// held up for hundreds of milliseconds (a shader compiled, a picture loaded) where a feeder
// thread of its own would not be.
constexpr int kStreamBuffers = 16;
static_assert(kStreamBuffers <= MaxStreamBuffers);
constexpr double kScheduleAheadSeconds = 0.5;
constexpr int kDecodeRate = 44100;  // Hz: the browser resamples every file to it, the game's own
constexpr int kMissingFile = -1;

long Feeder = 0;  // the page's interval timer, 0 when none runs

// The browser decodes a file of the page's memory file system into 16-bit samples, channels
// interleaved, in memory the caller frees. Returns the frame count: kMissingFile when the file
// cannot be read, 0 when it is no mono or stereo sound the browser decodes. A WAV whose data
// chunk claims more bytes than the file holds has been cut short, and the browser would quietly
// play the part that is there, so it is refused first.
EM_ASYNC_JS(int, DecodeInBrowser, (const char* path, int decodeRate, std::int16_t** pcm, int* channels, int* rate), {
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (unreadable) {
    return -1;
  }
  const text = (at) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
  if (bytes.length >= 12 && text(0) == 'RIFF' && text(8) == 'WAVE') {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    for (let at = 12; at + 8 <= bytes.length;) {
      const length = view.getUint32(at + 4, true);
      at += 8;
      if (text(at - 8) == 'data') {
        // 0 and all ones are what writers leave when they could not go back to fill it in.
        if (length != 0 && length != 0xFFFFFFFF && at + length > bytes.length) return 0;
        break;
      }
      at += length + (length & 1);
    }
  }
  const Offline = self.OfflineAudioContext || self.webkitOfflineAudioContext;
  if (!Offline || bytes.length == 0) return 0;
  let sound;
  try {
    const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
    sound = await new Offline(1, 1, decodeRate).decodeAudioData(copy);
  } catch (undecodable) {
    return 0;
  }
  const count = sound.numberOfChannels;
  if (count < 1 || count > 2 || sound.length == 0) return 0;
  const pointer = _malloc(sound.length * count * 2);
  if (!pointer) return 0;
  const out = HEAP16.subarray(pointer >> 1, (pointer >> 1) + sound.length * count);
  for (let c = 0; c < count; ++c) {
    const data = sound.getChannelData(c);
    for (let i = 0; i < sound.length; ++i) {
      out[i * count + c] = Math.round(Math.max(-1, Math.min(1, data[i])) * 32767);
    }
  }
  HEAP32[pcm >> 2] = pointer;
  HEAP32[channels >> 2] = count;
  HEAP32[rate >> 2] = sound.sampleRate;
  return sound.length;
});

void FeedTick(void*) { core::FeedStreams(); }

EM_JS(void, ScheduleAhead, (double seconds), { AL.QUEUE_LOOKAHEAD = seconds; });

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  struct stat file {};
  if (stat(path, &file) != 0) return errno == ENOENT ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FORMAT;
  if (!S_ISREG(file.st_mode)) return FMOD_ERR_FORMAT;
  std::int16_t* pcm = nullptr;
  int channels = 0;
  int rate = 0;
  const int frames = DecodeInBrowser(path, kDecodeRate, &pcm, &channels, &rate);
  if (frames == kMissingFile) return FMOD_ERR_FILE_NOTFOUND;
  if (frames <= 0 || channels < 1 || channels > MaxFileChannels || rate <= 0) {
    std::free(pcm);
    return FMOD_ERR_FORMAT;
  }
  *decoder = new Decoder{pcm, frames, channels, 0};
  *info = DecoderInfo{rate, channels, frames, true};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames) {
  const std::int64_t got = std::clamp<std::int64_t>(decoder->Frames - decoder->Position, 0, frames);
  std::memcpy(pcm, decoder->Pcm + decoder->Position * decoder->Channels,
              static_cast<std::size_t>(got * decoder->Channels) * sizeof(std::int16_t));
  decoder->Position += got;
  return got;
}

bool RewindDecoder(Decoder* decoder) {
  decoder->Position = 0;
  return true;
}

void CloseDecoder(Decoder* decoder) {
  std::free(decoder->Pcm);
  delete decoder;
}

FMOD_RESULT OpenDevice(int voices) {
  // The page's audio context starts suspended until the player's first click or key; what is
  // played before then starts with it.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return FMOD_ERR_OUTPUT_INIT;
  const FMOD_RESULT opened = OpenVoices(device, nullptr, voices, kStreamBuffers);
  if (opened != FMOD_OK) return opened;
  // emscripten's OpenAL hands the page's audio its buffers from a timer of the page's thread,
  // 0.1 s ahead by default; that thread may be held up longer than that, and the music would
  // stop short meanwhile.
  ScheduleAhead(kScheduleAheadSeconds);
  Feeder = emscripten_set_interval(FeedTick, kFeederPeriodMs, nullptr);
  return FMOD_OK;
}

void StopFeeding() {
  if (Feeder != 0) emscripten_clear_interval(Feeder);
  Feeder = 0;
}

}  // namespace backend
}  // namespace snd
