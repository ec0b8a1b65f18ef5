// The sound library's backend in the browser, over emscripten's OpenAL with the voices and
// samples of openal/voices.cpp. The browser decodes every file whole, and a decoder reads from
// that decoded sound as the core asks. A long file is opened on its first part alone, which
// the browser decodes at once to find it a sound, and is decoded whole beside the game: until
// then its reads are not ready, so a stream of it starts once it is, and a sample of it waits.
// The page has one thread, so the streams are fed from a timer, which runs whenever the game
// sleeps.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/openal/voices.h"
#include "platform/posix/regular_file.h"
#include "platform/sound_backend.h"

namespace snd {
namespace backend {

struct Decoder {
  int Sound = 0;              // the page's number for the decoded sound
  std::int64_t Position = 0;  // the next frame to read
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
constexpr int kNotYet = -1;  // a read of a sound not yet decoded whole
// A file longer than this is opened on its first part alone: some 1 s of a 128 kbit/s MP3.
constexpr int kFirstPartBytes = 16384;

long Feeder = 0;       // the page's interval timer, 0 when none runs
bool Waiting = false;  // the game waits for a sound to be decoded whole: the timer keeps off

// The browser decodes a file of the page's memory file system. Returns its frame count, exact
// once the whole file is decoded and an estimate while only its first part is:
// kMissingFile when the file cannot be read, 0 when it is no mono or stereo sound the browser
// decodes. The decoded sounds live in the page, numbered from 1; whole is set once a sound is
// decoded to its end.
// clang-format off
EM_ASYNC_JS(double, DecodeInBrowser, (const char* path, int decodeRate, int firstPartBytes, int* sound, int* channels, int* rate, int* whole), {
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (unreadable) {
    return -1;
  }
  const Offline = self.OfflineAudioContext || self.webkitOfflineAudioContext;
  if (!Offline || bytes.length == 0) return 0;
  // The browsers read no 64-bit float WAV: such a file is handed to them as 32-bit float.
  const narrow = (b) => {
    const view = new DataView(b.buffer, b.byteOffset, b.length);
    const id = (at) => String.fromCharCode(b[at], b[at + 1], b[at + 2], b[at + 3]);
    if (b.length < 12 || id(0) != 'RIFF' || id(8) != 'WAVE') return b;
    let fmt = -1;
    let data = -1;
    let dataBytes = 0;
    for (let at = 12; at + 8 <= b.length;) {
      const length = view.getUint32(at + 4, true);
      if (id(at) == 'fmt ' && length >= 16) fmt = at + 8;
      if (id(at) == 'data') {
        data = at + 8;
        dataBytes = Math.min(length, b.length - data);
        break;
      }
      at += 8 + length + (length & 1);
    }
    if (fmt < 0 || data < 0 || fmt + 16 > b.length) return b;
    let tag = view.getUint16(fmt, true);
    if (tag == 0xFFFE && fmt + 26 <= b.length) tag = view.getUint16(fmt + 24, true);
    const channels = view.getUint16(fmt + 2, true);
    const rate = view.getUint32(fmt + 4, true);
    if (tag != 3 || view.getUint16(fmt + 14, true) != 64 || channels < 1) return b;
    const samples = Math.floor(dataBytes / 8);
    const out = new Uint8Array(44 + samples * 4);
    const w = new DataView(out.buffer);
    const put = (at, text) => { for (let i = 0; i < 4; ++i) out[at + i] = text.charCodeAt(i); };
    put(0, 'RIFF'); w.setUint32(4, 36 + samples * 4, true); put(8, 'WAVE');
    put(12, 'fmt '); w.setUint32(16, 16, true); w.setUint16(20, 3, true);
    w.setUint16(22, channels, true); w.setUint32(24, rate, true);
    w.setUint32(28, rate * channels * 4, true); w.setUint16(32, channels * 4, true);
    w.setUint16(34, 32, true); put(36, 'data'); w.setUint32(40, samples * 4, true);
    for (let i = 0; i < samples; ++i) w.setFloat32(44 + 4 * i, view.getFloat64(data + 8 * i, true), true);
    return out;
  };
  bytes = narrow(bytes);
  const decode = async (part) => {
    try {
      const copy = part.buffer.slice(part.byteOffset, part.byteOffset + part.length);
      const decoded = await new Offline(1, 1, decodeRate).decodeAudioData(copy);
      const count = decoded.numberOfChannels;
      if (count < 1 || count > 2 || decoded.length == 0) return null;
      return { channels: Array.from({ length: count }, (unused, c) => decoded.getChannelData(c)), rate: decoded.sampleRate };
    } catch (undecodable) {
      return null;
    }
  };
  const sounds = Module.vexmoorSounds || (Module.vexmoorSounds = [null]);
  let entry = null;
  if (bytes.length > firstPartBytes) {
    const first = await decode(bytes.subarray(0, firstPartBytes));
    if (first) {
      entry = { data: first, usable: 0, whole: false };
      entry.ready = decode(bytes).then((all) => {
        // A file that breaks after its first part ends where that part's sound does.
        entry.data = all && all.channels.length == first.channels.length && all.rate == first.rate ? all : first;
        entry.usable = entry.data.channels[0].length;
        entry.whole = true;
      });
      entry.estimate = Math.round(first.channels[0].length * bytes.length / firstPartBytes);
    }
  }
  if (!entry) {
    const all = await decode(bytes);
    if (!all) return 0;
    entry = { data: all, usable: all.channels[0].length, whole: true, ready: Promise.resolve() };
  }
  sounds.push(entry);
  HEAP32[sound >> 2] = sounds.length - 1;
  HEAP32[channels >> 2] = entry.data.channels.length;
  HEAP32[rate >> 2] = entry.data.rate;
  HEAP32[whole >> 2] = entry.whole ? 1 : 0;
  return entry.whole ? entry.usable : entry.estimate;
});
// clang-format on

// Up to frames frames from the frame at, as 16-bit samples, channels interleaved: fewer only at
// the sound's end, kNotYet while the sound is not yet decoded whole.
// clang-format off
EM_JS(int, ReadInBrowser, (int sound, double at, std::int16_t* pcm, int frames), {
  const entry = Module.vexmoorSounds[sound];
  if (!entry.whole) return -1;
  const got = Math.max(0, Math.min(frames, entry.usable - at));
  const channels = entry.data.channels;
  const count = channels.length;
  const out = HEAP16.subarray(pcm >> 1, (pcm >> 1) + got * count);
  for (let c = 0; c < count; ++c) {
    const data = channels[c];
    for (let i = 0; i < got; ++i) {
      const v = data[at + i];
      out[i * count + c] = Math.round((v > 1 ? 1 : v < -1 ? -1 : v) * 32767);
    }
  }
  return got;
});
// clang-format on

// clang-format off
EM_ASYNC_JS(void, WaitForWhole, (int sound), { await Module.vexmoorSounds[sound].ready; });
// clang-format on

// clang-format off
EM_JS(void, ForgetInBrowser, (int sound), { Module.vexmoorSounds[sound] = null; });
// clang-format on

void FeedTick(void*) {
  if (!Waiting) core::FeedStreams();
}

std::int64_t ReadAt(void* file, std::int64_t offset, void* into, std::int64_t bytes) {
  const ssize_t got = pread(*static_cast<int*>(file), into, static_cast<std::size_t>(bytes),
                            static_cast<off_t>(offset));
  return got < 0 ? 0 : got;
}

// clang-format off
EM_JS(void, ScheduleAhead, (double seconds), { AL.QUEUE_LOOKAHEAD = seconds; });
// clang-format on

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  posix::RegularFile opened = posix::OpenRegularFile(path);
  if (opened.Missing) return FMOD_ERR_FILE_NOTFOUND;
  if (opened.Descriptor < 0) return FMOD_ERR_FORMAT;
  // The browser would quietly play the part of a cut WAV that is there, or an empty one's whole
  // file.
  const bool broken = core::WavDataBroken(ReadAt, &opened.Descriptor, opened.Size);
  close(opened.Descriptor);
  if (broken) return FMOD_ERR_FORMAT;
  int sound = 0;
  int channels = 0;
  int rate = 0;
  int whole = 0;
  const double frames =
      DecodeInBrowser(path, kDecodeRate, kFirstPartBytes, &sound, &channels, &rate, &whole);
  if (frames == kMissingFile) return FMOD_ERR_FILE_NOTFOUND;
  if (frames <= 0 || channels < 1 || channels > MaxFileChannels || rate <= 0)
    return FMOD_ERR_FORMAT;
  *decoder = new Decoder{sound, 0};
  *info = DecoderInfo{rate, channels, static_cast<std::int64_t>(frames), whole != 0};
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* decoder, std::int16_t* pcm, std::int64_t frames) {
  const int count =
      static_cast<int>(std::min<std::int64_t>(frames, std::numeric_limits<int>::max()));
  const int got = ReadInBrowser(decoder->Sound, static_cast<double>(decoder->Position), pcm, count);
  if (got == kNotYet) return DecoderNotReady;
  decoder->Position += got;
  return got;
}

// The timer keeps off meanwhile: the game is in the middle of making a sound.
void WaitDecoder(Decoder* decoder) {
  Waiting = true;
  WaitForWhole(decoder->Sound);
  Waiting = false;
}

bool RewindDecoder(Decoder* decoder) {
  decoder->Position = 0;
  return true;
}

void CloseDecoder(Decoder* decoder) {
  ForgetInBrowser(decoder->Sound);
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

// The page's audio context is the browser's to keep: it suspends and resumes, but never goes.
bool DeviceLost() { return false; }
bool OpenReplacement() { return false; }
void UseReplacement() {}
void CloseLost() {}

}  // namespace backend
}  // namespace snd
