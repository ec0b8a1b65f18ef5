// The sound library's decoders on Windows: WAV through the RIFF functions, its PCM and float
// samples turned into 16-bit ones by the core and its ADPCM through the Audio Compression
// Manager's codecs, as is MP3 through its Layer-3 codec. The file's own bytes are only parsed here
// for what the codecs leave to the caller: where the frames start, and the encoder's delay and
// padding that a gapless loop must drop.
#include <windows.h>
#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sound_backend.h"
#include "platform/win32/path.h"
#include "platform/xaudio2/pcm_format.h"

namespace snd {
namespace backend {

// One open sound file: the file itself, open for as long as the decoder is, and the RIFF reader
// or a codec's stream over it.
struct Decoder {
  int Rate = 0;                    // Hz
  int Channels = 0;                // 1 or 2
  bool Coded = false;              // read through a codec: MP3 or ADPCM
  int Bits = 16;                   // WAV PCM: per sample
  bool IsFloat = false;            // WAV PCM: 32 or 64-bit float samples
  std::vector<unsigned char> Raw;  // WAV PCM: samples as the file holds them
  HANDLE File = INVALID_HANDLE_VALUE;
  HMMIO Riff = nullptr;               // WAV: the RIFF reader over File
  std::int64_t DataStart = 0;         // WAV: bytes to the first frame
  std::int64_t DataBytes = 0;         // WAV: bytes of whole frames
  std::int64_t DataLeft = 0;          // WAV: bytes of frames not yet read
  std::int64_t AudioStart = 0;        // coded: bytes to the first frame, past any tag
  std::int64_t CodedBytes = -1;       // coded: bytes of coded sound, -1 to the file's end
  std::int64_t CodedLeft = -1;        // coded: of those, not yet handed to the codec
  HACMSTREAM Acm = nullptr;           // MP3: the codec's stream
  std::vector<unsigned char> Format;  // MP3: the codec's description of the file
  std::vector<unsigned char> In;      // MP3: coded bytes waiting for the codec
  std::vector<unsigned char> Out;     // MP3: decoded bytes not yet handed out
  std::size_t OutUsed = 0;
  bool InEnded = false;             // MP3: the whole file has gone to the codec
  bool Started = false;             // MP3: the codec has had its first block
  std::int64_t SkipAtStart = 0;     // MP3: frames of codec and encoder delay before the sound
  std::int64_t FramesAtStart = -1;  // MP3: the frames the encoder meant; -1 unknown
  std::int64_t SkipFrames = 0;      // MP3: delay still to drop
  std::int64_t FramesLeft = -1;     // MP3: meant frames still to come
};

namespace {

constexpr int kMp3InBytes = 16384;     // coded bytes handed to the decoder at a time
constexpr int kMp3DecoderDelay = 529;  // frames the Layer-3 synthesis puts before the sound
constexpr int kTagProbeBytes = 4096;   // bytes read to find the first frame and its tag
constexpr std::int64_t kUnknownLength = -1;
constexpr DWORD kMaxFormatBytes = 1024;  // a WAV's format chunk, with a codec's extra bytes
constexpr WORD kFormatFloat = 3;         // WAV format tags that mmreg.h may not name
constexpr WORD kFormatMsAdpcm = 2;
constexpr WORD kFormatImaAdpcm = 0x11;

DWORD ReadBytes(HANDLE file, void* into, DWORD bytes) {
  DWORD got = 0;
  if (!ReadFile(file, into, bytes, &got, nullptr)) return 0;
  return got;
}

bool SeekTo(HANDLE file, std::int64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

std::int64_t ReadAt(void* file, std::int64_t offset, void* into, std::int64_t bytes) {
  HANDLE handle = static_cast<HANDLE>(file);
  return SeekTo(handle, offset) ? ReadBytes(handle, into, static_cast<DWORD>(bytes)) : 0;
}

bool OpenAcm(Decoder& d);

// ---- WAV ----

// The RIFF reader over the file already open: its standard I/O takes a file handle in place of
// a name, so the path is never opened a second time.
FMOD_RESULT OpenWav(const core::WavData& data, Decoder& d) {
  if (!SeekTo(d.File, 0)) return FMOD_ERR_FORMAT;
  MMIOINFO over{};
  over.adwInfo[0] = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(d.File));
  HMMIO riff = mmioOpenA(nullptr, &over, MMIO_READ | MMIO_ALLOCBUF);
  if (riff == nullptr) return FMOD_ERR_FORMAT;
  MMCKINFO wave{};
  wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  bool ok = mmioDescend(riff, &wave, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
            mmioDescend(riff, &chunk, &wave, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
            chunk.cksize >= sizeof(PCMWAVEFORMAT) && chunk.cksize <= kMaxFormatBytes;
  // Sized only once the chunk's own size has passed: a broken one may claim gigabytes.
  std::vector<unsigned char> bytes(sizeof(WAVEFORMATEXTENSIBLE));
  if (ok) {
    bytes.resize(std::max<std::size_t>(chunk.cksize, bytes.size()));
    const auto want = static_cast<LONG>(chunk.cksize);
    ok = mmioRead(riff, reinterpret_cast<HPSTR>(bytes.data()), want) == want &&
         mmioAscend(riff, &chunk, 0) == MMSYSERR_NOERROR;
  }
  WAVEFORMATEXTENSIBLE format{};
  std::memcpy(&format, bytes.data(), sizeof format);
  const WAVEFORMATEX& f = format.Format;
  WORD tag = f.wFormatTag;
  if (tag == WAVE_FORMAT_EXTENSIBLE && f.cbSize >= 22)
    tag = static_cast<WORD>(format.SubFormat.Data1);
  const bool pcm = tag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 ||
                                              f.wBitsPerSample == 24 || f.wBitsPerSample == 32);
  const bool isFloat = tag == kFormatFloat && (f.wBitsPerSample == 32 || f.wBitsPerSample == 64);
  // The codec reads the format as the file gives it, extra bytes and all.
  const bool adpcm = (tag == kFormatMsAdpcm || tag == kFormatImaAdpcm) &&
                     chunk.cksize >= sizeof(WAVEFORMATEX) &&
                     chunk.cksize >= sizeof(WAVEFORMATEX) + f.cbSize;
  ok = ok && (pcm || isFloat || adpcm) && f.nChannels >= 1 && f.nChannels <= MaxFileChannels &&
       f.nSamplesPerSec > 0 && f.nBlockAlign > 0 &&
       (adpcm || f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8);
  chunk = MMCKINFO{};
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ok = ok && mmioDescend(riff, &chunk, &wave, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
  if (!ok) {
    mmioClose(riff, MMIO_FHOPEN);
    return FMOD_ERR_FORMAT;
  }
  // The RIFF reader stands at the data chunk the core found; a file cut short or empty was
  // refused before.
  const std::int64_t length = data.Length;
  d.Rate = static_cast<int>(f.nSamplesPerSec);
  d.Channels = f.nChannels;
  d.DataStart = data.Offset;
  d.DataBytes = length - length % f.nBlockAlign;
  d.DataLeft = d.DataBytes;
  if (!adpcm) {
    d.Riff = riff;
    d.Bits = f.wBitsPerSample;
    d.IsFloat = isFloat;
    return FMOD_OK;
  }
  // ADPCM goes to the codec from the file itself; the RIFF reader is done with.
  mmioClose(riff, MMIO_FHOPEN);
  d.Coded = true;
  d.Format.assign(bytes.begin(),
                  bytes.begin() + static_cast<long>(sizeof(WAVEFORMATEX) + f.cbSize));
  d.AudioStart = d.DataStart;
  d.CodedBytes = d.DataBytes;
  d.SkipAtStart = 0;
  d.FramesAtStart = kUnknownLength;
  return SeekTo(d.File, d.AudioStart) && OpenAcm(d) ? FMOD_OK : FMOD_ERR_FORMAT;
}

std::int64_t ReadWav(Decoder& d, std::int16_t* out, std::int64_t frames) {
  const std::int64_t frameBytes = d.Bits / 8 * d.Channels;
  const LONG want = static_cast<LONG>(std::min<std::int64_t>(frames * frameBytes, d.DataLeft));
  if (want <= 0) return 0;
  d.Raw.resize(static_cast<std::size_t>(want));
  const LONG got = mmioRead(d.Riff, reinterpret_cast<HPSTR>(d.Raw.data()), want);
  if (got <= 0) {
    d.DataLeft = 0;
    return 0;
  }
  d.DataLeft -= got;
  const std::int64_t whole = got / frameBytes;
  core::PcmToShort(d.Raw.data(), d.Bits, d.IsFloat, whole * d.Channels, out);
  return whole;
}

// ---- MP3 ----

struct Mp3Header {
  int Rate = 0;
  int Channels = 0;
  int Kbps = 0;
  int FrameSamples = 0;  // per channel
  int SideInfoBytes = 0;
  bool Mpeg1 = false;
};

bool ParseMp3Header(const unsigned char* b, Mp3Header& h) {
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
  const int version = b[1] >> 3 & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int layer = b[1] >> 1 & 3;    // 1 is Layer III
  const int bitrate = b[2] >> 4;
  const int rate = b[2] >> 2 & 3;
  if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || rate == 3) return false;
  static constexpr int kRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  static constexpr int kKbps[2][15] = {
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  h.Mpeg1 = version == 3;
  h.Rate = kRates[version][rate];
  h.Kbps = kKbps[h.Mpeg1][bitrate];
  h.Channels = (b[3] >> 6) == 3 ? 1 : 2;
  h.FrameSamples = h.Mpeg1 ? 1152 : 576;
  h.SideInfoBytes = h.Mpeg1 ? (h.Channels == 1 ? 17 : 32) : (h.Channels == 1 ? 9 : 17);
  return true;
}

std::uint32_t BigEndian32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

// Finds the first frame, and from an encoder's info frame the delay and padding to drop, so that
// a looping stream joins its end to its start without a silence.
bool ReadMp3Layout(HANDLE file, Decoder& d, Mp3Header& h) {
  std::vector<unsigned char> b(kTagProbeBytes);
  if (!SeekTo(file, 0)) return false;
  DWORD got = ReadBytes(file, b.data(), kTagProbeBytes);
  std::int64_t start = 0;
  if (got >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
    start = 10 + ((b[6] & 127) << 21 | (b[7] & 127) << 14 | (b[8] & 127) << 7 | (b[9] & 127));
    if (!SeekTo(file, start)) return false;
    got = ReadBytes(file, b.data(), kTagProbeBytes);
  }
  DWORD at = 0;
  while (at + 4 <= got && !ParseMp3Header(b.data() + at, h)) ++at;
  if (at + 4 > got) return false;
  d.AudioStart = start + at;
  d.SkipAtStart = 0;
  d.FramesAtStart = kUnknownLength;
  const DWORD tag = at + 4 + h.SideInfoBytes;
  if (tag + 8 <= got &&
      (std::memcmp(&b[tag], "Xing", 4) == 0 || std::memcmp(&b[tag], "Info", 4) == 0)) {
    // The info frame decodes as a frame of silence.
    d.SkipAtStart = h.FrameSamples;
    const std::uint32_t flags = BigEndian32(&b[tag + 4]);
    DWORD field = tag + 8;
    std::int64_t frames = kUnknownLength;
    if ((flags & 1) != 0 && field + 4 <= got) frames = BigEndian32(&b[field]);
    field += ((flags & 1) != 0 ? 4 : 0) + ((flags & 2) != 0 ? 4 : 0) +
             ((flags & 4) != 0 ? 100 : 0) + ((flags & 8) != 0 ? 4 : 0);
    if (field + 24 <= got && std::memcmp(&b[field], "LAME", 4) == 0) {
      const unsigned char* gap = &b[field + 21];
      const int delay = gap[0] << 4 | gap[1] >> 4;
      const int padding = (gap[1] & 15) << 8 | gap[2];
      d.SkipAtStart += delay + kMp3DecoderDelay;
      if (frames > 0) frames = frames * h.FrameSamples - delay - padding;
    } else if (frames > 0) {
      frames *= h.FrameSamples;
    }
    d.FramesAtStart = frames;
  }
  return true;
}

bool OpenAcm(Decoder& d) {
  WAVEFORMATEX pcm = Pcm16Format(d.Channels, d.Rate);
  HACMSTREAM stream = nullptr;
  auto* coded = reinterpret_cast<WAVEFORMATEX*>(d.Format.data());
  if (acmStreamOpen(&stream, nullptr, coded, &pcm, nullptr, 0, 0, 0) != MMSYSERR_NOERROR) {
    return false;
  }
  DWORD outBytes = 0;
  if (acmStreamSize(stream, kMp3InBytes, &outBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR) {
    acmStreamClose(stream, 0);
    return false;
  }
  d.Acm = stream;
  d.Out.reserve(outBytes);
  d.In.clear();
  d.Out.clear();
  d.OutUsed = 0;
  d.InEnded = false;
  d.Started = false;
  d.SkipFrames = d.SkipAtStart;
  d.FramesLeft = d.FramesAtStart;
  d.CodedLeft = d.CodedBytes;
  return true;
}

void CloseAcm(Decoder& d) {
  if (d.Acm != nullptr) acmStreamClose(d.Acm, 0);
  d.Acm = nullptr;
}

FMOD_RESULT OpenMp3(Decoder& d) {
  Mp3Header h;
  if (!ReadMp3Layout(d.File, d, h)) return FMOD_ERR_FORMAT;
  d.Coded = true;
  d.Rate = h.Rate;
  d.Channels = h.Channels;
  d.Format.assign(sizeof(MPEGLAYER3WAVEFORMAT), 0);
  auto* f = reinterpret_cast<MPEGLAYER3WAVEFORMAT*>(d.Format.data());
  f->wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  f->wfx.nChannels = static_cast<WORD>(h.Channels);
  f->wfx.nSamplesPerSec = static_cast<DWORD>(h.Rate);
  f->wfx.nAvgBytesPerSec = static_cast<DWORD>(h.Kbps * 1000 / 8);
  f->wfx.nBlockAlign = 1;
  f->wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  f->wID = MPEGLAYER3_ID_MPEG;
  f->fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  f->nBlockSize = static_cast<WORD>((h.Mpeg1 ? 144000 : 72000) * h.Kbps / h.Rate);
  f->nFramesPerBlock = 1;
  if (!SeekTo(d.File, d.AudioStart) || !OpenAcm(d)) return FMOD_ERR_FORMAT;
  return FMOD_OK;
}

// Hands the decoder more of the file; false once it has given everything it will.
bool DecodeMore(Decoder& d) {
  if (d.Acm == nullptr) return false;
  if (!d.InEnded && d.In.size() < static_cast<std::size_t>(kMp3InBytes)) {
    const std::size_t had = d.In.size();
    std::int64_t room = kMp3InBytes - static_cast<std::int64_t>(had);
    if (d.CodedLeft >= 0) room = std::min(room, d.CodedLeft);
    d.In.resize(had + static_cast<std::size_t>(room));
    const DWORD got = room > 0 ? ReadBytes(d.File, d.In.data() + had, static_cast<DWORD>(room)) : 0;
    d.In.resize(had + got);
    if (d.CodedLeft >= 0) d.CodedLeft -= got;
    if (got == 0) d.InEnded = true;
  }
  HACMSTREAM stream = d.Acm;
  d.Out.resize(d.Out.capacity());
  ACMSTREAMHEADER block{};
  block.cbStruct = sizeof block;
  block.pbSrc = d.In.data();
  block.cbSrcLength = static_cast<DWORD>(d.In.size());
  block.pbDst = d.Out.data();
  block.cbDstLength = static_cast<DWORD>(d.Out.size());
  if (acmStreamPrepareHeader(stream, &block, 0) != MMSYSERR_NOERROR) return false;
  DWORD flags = d.InEnded ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
  if (!d.Started) flags |= ACM_STREAMCONVERTF_START;
  const bool converted = acmStreamConvert(stream, &block, flags) == MMSYSERR_NOERROR;
  acmStreamUnprepareHeader(stream, &block, 0);
  if (!converted) return false;
  d.Started = true;
  d.In.erase(d.In.begin(), d.In.begin() + block.cbSrcLengthUsed);
  d.Out.resize(block.cbDstLengthUsed);
  d.OutUsed = 0;
  return !(d.InEnded && block.cbDstLengthUsed == 0);
}

std::int64_t ReadCoded(Decoder& d, std::int16_t* out, std::int64_t frames) {
  const std::size_t frameBytes = 2 * static_cast<std::size_t>(d.Channels);
  std::int64_t filled = 0;
  while (filled < frames && d.FramesLeft != 0) {
    if (d.OutUsed == d.Out.size()) {
      if (!DecodeMore(d)) break;
      continue;
    }
    std::int64_t ready = static_cast<std::int64_t>((d.Out.size() - d.OutUsed) / frameBytes);
    if (d.SkipFrames > 0) {
      const std::int64_t drop = std::min(ready, d.SkipFrames);
      d.SkipFrames -= drop;
      d.OutUsed += static_cast<std::size_t>(drop) * frameBytes;
      continue;
    }
    std::int64_t take = std::min(ready, frames - filled);
    if (d.FramesLeft > 0) take = std::min(take, d.FramesLeft);
    std::memcpy(out + static_cast<std::size_t>(filled) * d.Channels, d.Out.data() + d.OutUsed,
                static_cast<std::size_t>(take) * frameBytes);
    d.OutUsed += static_cast<std::size_t>(take) * frameBytes;
    filled += take;
    if (d.FramesLeft > 0) d.FramesLeft -= take;
  }
  return filled;
}

}  // namespace

FMOD_RESULT OpenDecoder(const char* path, Decoder** decoder, DecoderInfo* info) {
  // What the file is, is asked of the file opened: a device, a pipe or a console in place of a
  // sound file is refused, and opening one of them does not wait.
  HANDLE file = os::win32::OpenToRead(path);
  if (file == INVALID_HANDLE_VALUE) return FMOD_ERR_FILE_NOTFOUND;
  auto* d = new Decoder;
  d->File = file;
  LARGE_INTEGER size{};
  unsigned char head[12] = {};
  FMOD_RESULT result = FMOD_ERR_FORMAT;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
    const DWORD got = ReadBytes(file, head, sizeof head);
    if (got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
      result = core::WavDataBroken(ReadAt, file, size.QuadPart)
                   ? FMOD_ERR_FORMAT
                   : OpenWav(core::FindWavData(ReadAt, file, size.QuadPart), *d);
    } else if (got >= 4) {
      result = OpenMp3(*d);
    }
  }
  if (result != FMOD_OK) {
    CloseDecoder(d);
    return result;
  }
  *decoder = d;
  info->Rate = d->Rate;
  info->Channels = d->Channels;
  if (d->Coded) {
    info->Frames = std::max<std::int64_t>(d->FramesAtStart, 0);
    info->FramesExact = false;
  } else {
    info->Frames = d->DataBytes / (d->Bits / 8 * d->Channels);
    info->FramesExact = true;
  }
  return FMOD_OK;
}

std::int64_t ReadDecoder(Decoder* d, std::int16_t* pcm, std::int64_t frames) {
  return d->Coded ? ReadCoded(*d, pcm, frames) : ReadWav(*d, pcm, frames);
}

bool RewindDecoder(Decoder* d) {
  if (!d->Coded) {
    if (d->Riff == nullptr ||
        mmioSeek(d->Riff, static_cast<LONG>(d->DataStart), SEEK_SET) != d->DataStart) {
      return false;
    }
    d->DataLeft = d->DataBytes;
    return true;
  }
  // A fresh codec stream: the old one still holds the end of the file in its overlap.
  CloseAcm(*d);
  return SeekTo(d->File, d->AudioStart) && OpenAcm(*d);
}

// Every file is read as it is asked for: ReadDecoder is never behind.
void WaitDecoder(Decoder*) {}

void CloseDecoder(Decoder* d) {
  CloseAcm(*d);
  if (d->Riff != nullptr) mmioClose(d->Riff, MMIO_FHOPEN);  // the file is closed below
  if (d->File != INVALID_HANDLE_VALUE) CloseHandle(d->File);
  delete d;
}

}  // namespace backend
}  // namespace snd
