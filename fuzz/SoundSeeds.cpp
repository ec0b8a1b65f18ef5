// Writes the sound fuzzer's seeds into the folder it is given: a short plucked note in every
// encoding the sound library meets, mono and stereo, down to a single frame, each small enough
// for the fuzzer to change quickly.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/SoundFile.h"
#include "tools/Synth.h"

namespace {

// A saw note plucked at 440 Hz, the same in every channel.
tSoundFile::Sound Note(int rate, int channels, int frames) {
  tSoundFile::Sound sound{rate, channels, {}};
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const auto value = static_cast<float>(0.5 * tSynth::Pluck(t, 0.002, 0.02) *
                                          tSynth::Saw(phase, 440.0 / rate * tSynth::SampleRate));
    for (int c = 0; c < channels; ++c) sound.Samples.push_back(value);
  }
  return sound;
}

struct Seed {
  const char* Name;
  bool (*Write)(const std::string&, const tSoundFile::Sound&);
  int Rate;  // Hz
  int Channels;
  int Frames;
};

constexpr Seed Seeds[] = {
    {"note.wav", tSoundFile::WriteWav16, 22050, 1, 441},
    {"stereo.wav", tSoundFile::WriteWav16, 44100, 2, 300},
    {"frame.wav", tSoundFile::WriteWav16, 44100, 1, 1},
    {"gsm.wav", tSoundFile::WriteWavGsm, 8000, 1, 640},
    {"note.mp3", tSoundFile::WriteMp3, 8000, 1, 400},
    {"stereo.mp3", tSoundFile::WriteMp3, 44100, 2, 1200},
    {"note.flac", tSoundFile::WriteFlac16, 22050, 1, 441},
    {"stereo.flac", tSoundFile::WriteFlac16, 44100, 2, 600},
    {"note.ogg", tSoundFile::WriteOggVorbis, 8000, 1, 400},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  for (const Seed& seed : Seeds) {
    const std::string path = std::string(argv[1]) + "/" + seed.Name;
    if (!seed.Write(path, Note(seed.Rate, seed.Channels, seed.Frames))) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), tSoundFile::LastError().c_str());
      return 1;
    }
  }
  return 0;
}
