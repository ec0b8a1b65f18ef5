// Sound files through Windows' own codecs: WAV read with the RIFF functions, MP3 decoded by the
// Audio Compression Manager. Both give 16-bit PCM frames; used by the sound library only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound.h"

namespace snd::win {

// One open sound file being read from its start. Filled by OpenDecoder; only the sound library's
// feeder thread (for a stream) or the loading call (for a sample) touches one at a time.
struct Decoder {
  int Rate = 0;      // Hz
  int Channels = 0;  // 1 or 2
  bool IsMp3 = false;
  void* File = nullptr;          // the file's Win32 handle
  void* Riff = nullptr;          // WAV: the RIFF reader
  std::int64_t DataStart = 0;    // WAV: bytes to the first frame
  std::int64_t DataBytes = 0;    // WAV: bytes of frames
  std::int64_t DataLeft = 0;     // WAV: bytes of frames not yet read
  std::int64_t AudioStart = 0;   // MP3: bytes to the first frame, past any tag
  void* Acm = nullptr;           // MP3: the decoder's stream
  std::vector<unsigned char> Format;  // MP3: the codec's description of the file
  std::vector<unsigned char> In;      // MP3: coded bytes waiting for the decoder
  std::vector<unsigned char> Out;     // MP3: decoded bytes not yet handed out
  std::size_t OutUsed = 0;
  bool InEnded = false;          // MP3: the whole file has gone to the decoder
  bool Started = false;          // MP3: the decoder has had its first block
  std::int64_t SkipFrames = 0;   // MP3: decoder and encoder delay still to drop
  std::int64_t FramesLeft = -1;  // MP3: frames the encoder meant, still to come; -1 unknown
  std::int64_t SkipAtStart = 0;
  std::int64_t FramesAtStart = -1;
};

// Opens path (an 8-bit path in the ANSI code page) and reads its header. FMOD_ERR_FILE_NOTFOUND
// when it cannot be opened or is no plain file, FMOD_ERR_FORMAT when it is no sound we decode.
FMOD_RESULT OpenDecoder(const char* path, Decoder& decoder);
// Reads up to frames frames into out (frames * Channels shorts); returns the frames read, fewer
// only at the end of the file.
int ReadFrames(Decoder& decoder, short* out, int frames);
// Back to the first frame; false when the file can no longer be read.
bool RewindDecoder(Decoder& decoder);
void CloseDecoder(Decoder& decoder);

}  // namespace snd::win
