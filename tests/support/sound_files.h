// Sound files for the audio tests and benchmarks: tones written with libsndfile, a private
// OpenAL Soft configuration that sends the mix to a wave file, and the reading of that file
// (sound_files.cpp); the measurements of a mix (sound_measure.cpp, built for every machine).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace soundtest {

// How a sound file is encoded: 16-bit PCM WAV, GSM 6.10 in WAV (a decoder that cannot seek),
// MP3, FLAC, Ogg Vorbis, and the other WAV encodings: unsigned 8-bit, 24 and 32-bit PCM,
// 32-bit float, IMA ADPCM, MS ADPCM and 64-bit float.
enum class Encoding {
  Wav16,
  WavGsm,
  Mp3,
  Flac,
  Ogg,
  Wav8,
  Wav24,
  Wav32,
  WavFloat,
  WavImaAdpcm,
  WavMsAdpcm,
  WavDouble
};

// Writes samples (-1 to 1, channels interleaved) as a sound file; false if it could not.
bool WriteSound(const std::string& path, const std::vector<float>& samples, int rate, int channels,
                Encoding encoding);

// A sine tone of the given frequency (Hz), length (s) and peak (0 to 1), written as 16-bit PCM
// WAV or, for a name ending in ".mp3", as MP3. Returns false when it could not be written.
bool WriteTone(const std::string& path, float frequency, float seconds, int rate = 44100,
               int channels = 1, float peak = 0.5f);

// Makes a fresh folder under the system's temporary folder and returns its path.
std::string MakeTempFolder();

// Writes an alsoft.conf into folder that sends the mix to capturePath (or, with an empty
// capturePath, names the wave writer without a file, so that no device can be opened) and
// points ALSOFT_CONF at it. Must run before the first OpenAL call of the process.
void UseWaveWriter(const std::string& folder, const std::string& capturePath);

// The stereo mix OpenAL Soft wrote, as interleaved floats, and its rate.
struct Capture {
  int Rate = 0;
  std::vector<float> Samples;  // left, right, left, right, ...
  std::size_t Frames() const { return Samples.size() / 2; }
};
// Reads whatever the wave writer has written so far, even while it is still writing.
Capture ReadCapture(const std::string& path);

// A stretch of the left channel in which something is heard.
struct Run {
  std::size_t First = 0;  // frame
  std::size_t Count = 0;  // frames
};
// The audible stretches of the left channel: samples above threshold, joined across silences
// shorter than gapFrames.
std::vector<Run> AudibleRuns(const Capture& capture, float threshold, std::size_t gapFrames);

// The gaps between the starts of runs one after another (at least two), in seconds: their
// median, which a single stall cannot move, the mean over the whole burst, and each of them
// written out for a failure's message.
struct Gaps {
  double Median = 0.0;
  double Mean = 0.0;
  std::string Listed;  // " 0.31 0.30 ..."
};
Gaps MeasureGaps(const Capture& capture, const std::vector<Run>& runs);

// Mean frequency (Hz) of the left channel over a run, from its rising zero crossings.
double MeasureFrequency(const Capture& capture, const Run& run);
// Root mean square of one channel (0 left, 1 right) over the middle of a run.
double MeasureRms(const Capture& capture, const Run& run, int channel);

// The samples of any sound file libsndfile reads, as interleaved stereo floats (a mono file on
// both sides); empty if it cannot be read.
std::vector<float> ReadSound(const std::string& path);

// How steady a looping stereo sound was over a capture of more than one loop: the runs of exact
// silence inside what is heard (a sound with no sample exactly 0 has none of its own), and the
// loop's period beside the sound's length, which every silence that delays it lengthens.
struct Steadiness {
  int Gaps = 0;              // runs of exact silence longer than 5 ms
  double GapMs = 0.0;        // all runs longer than 1 ms together
  double GapMsInLoop = 0.0;  // of those, the ones within the loop that was timed
  double LongestGapMs = 0.0;
  double PeriodErrorMs = 0.0;
  bool Found = false;  // the loop's start was found twice
};
Steadiness MeasureSteadiness(const Capture& heard, const std::vector<float>& sound, float loud);
std::string Describe(const Steadiness& steadiness);

}  // namespace soundtest
