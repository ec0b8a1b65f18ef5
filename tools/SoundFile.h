// Sound files through libsndfile: the generator writes 16-bit WAV effects and the MP3 theme with
// it, and the tests read them back the way the game's sound layer does.
#pragma once

#include <string>
#include <vector>

namespace tSoundFile {

// Samples are floats in -1 to 1, channels interleaved.
struct Sound {
  int Rate;  // frames per second
  int Channels;
  std::vector<float> Samples;
};

bool WriteWav16(const std::string& path, const Sound& sound);

// MPEG layer III. The encoder's own tag records its delay and padding, so a decoder that reads it
// gives back exactly the frames written, which the looping theme depends on.
bool WriteMp3(const std::string& path, const Sound& sound);

// For the fuzzer's seeds, beside the game's own two: GSM 6.10 in WAV (a decoder that cannot
// seek), 16-bit FLAC and Ogg Vorbis.
bool WriteWavGsm(const std::string& path, const Sound& sound);
bool WriteFlac16(const std::string& path, const Sound& sound);
bool WriteOggVorbis(const std::string& path, const Sound& sound);

bool ReadSound(const std::string& path, Sound& sound);

// The library's words for the last failure, for messages.
std::string LastError();

}  // namespace tSoundFile
