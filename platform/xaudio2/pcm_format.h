// The form the core hands every sound in, 16-bit samples with the channels interleaved, as the
// Windows audio calls name it: what the codec decodes to and what each voice plays.
#pragma once

#include <windows.h>
#include <mmreg.h>

namespace snd {
namespace backend {

inline WAVEFORMATEX Pcm16Format(int channels, int rate) {
  constexpr WORD BytesPerSample = 2;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 8 * BytesPerSample;
  format.nBlockAlign = static_cast<WORD>(BytesPerSample * channels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

}  // namespace backend
}  // namespace snd
