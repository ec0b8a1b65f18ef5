// The sounds the build made, decoded through libsndfile as the game's sound layer decodes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tests/data/Scratch.h"
#include "tools/SoundFile.h"
#include "tools/Sounds.h"

namespace {

std::string DataPath(const std::string& name) { return std::string(VEXMOOR_DATA_DIR) + "/" + name; }

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// The "fmt " chunk's sample format and bits per sample, walking the RIFF chunks.
bool WavFormat(const std::vector<std::uint8_t>& file, int& format, int& bits) {
  auto word = [&](size_t at) { return file[at] | file[at + 1] << 8; };
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return false;
  for (size_t at = 12; at + 8 <= file.size();) {
    size_t size = word(at + 4) | static_cast<size_t>(word(at + 6)) << 16;
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && at + 24 <= file.size()) {
      format = word(at + 8);
      bits = word(at + 22);
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

struct EffectCase {
  const char* File;
  double HeardPitch;     // the pitch factor the game plays it at
  double ShortestHeard;  // seconds, as heard at that pitch
  double LongestHeard;
};

const EffectCase Effects[] = {
    {"shoot.wav", 0.5, 0.08, 0.40},
    {"kill.wav", 0.5, 0.20, 0.80},
    {"spawn.wav", 0.5, 0.80, 3.00},
    // Restarted every 80 ms while Up is held: one puff must be all but over when the next begins.
    {"thrust.wav", 1.5, 0.03, 0.16},
    {"bounce.wav", 2.0, 0.05, 0.30},
};

TEST(EffectSounds, AreShortCleanSixteenBitSounds) {
  for (const EffectCase& e : Effects) {
    SCOPED_TRACE(e.File);
    int format = 0, bits = 0;
    ASSERT_TRUE(WavFormat(tScratch::ReadBytes(DataPath(e.File)), format, bits));
    EXPECT_EQ(format, 1) << "integer PCM";
    EXPECT_EQ(bits, 16);
    tSoundFile::Sound sound{};
    ASSERT_TRUE(tSoundFile::ReadSound(DataPath(e.File), sound));
    ASSERT_EQ(sound.Channels, 1);
    ASSERT_FALSE(sound.Samples.empty());
    double heard = static_cast<double>(sound.Samples.size()) / sound.Rate / e.HeardPitch;
    EXPECT_GE(heard, e.ShortestHeard);
    EXPECT_LE(heard, e.LongestHeard);
    float peak = Peak(sound.Samples);
    EXPECT_LT(peak, 0.95f) << "below full scale";
    EXPECT_GT(peak, 0.3f) << "loud enough to hear";
    EXPECT_LT(std::fabs(sound.Samples.front()), 0.02f) << "starts without a click";
    EXPECT_LT(std::fabs(sound.Samples.back()), 0.02f) << "ends without a click";
  }
}

// The frequency, as heard at the given pitch factor, that is strongest over the whole sound.
double StrongestHeard(const tSoundFile::Sound& sound, double pitch) {
  constexpr double Pi = 3.14159265358979;
  std::vector<double> windowed(sound.Samples.size());
  for (size_t i = 0; i < windowed.size(); ++i)
    windowed[i] = sound.Samples[i] * (0.5 - 0.5 * std::cos(2.0 * Pi * static_cast<double>(i) /
                                                           static_cast<double>(windowed.size())));
  double best = 0.0, bestPower = -1.0;
  for (double heard = 50.0; heard <= 5000.0; heard += 10.0) {
    double w = 2.0 * Pi * heard / pitch / sound.Rate;
    // The phasor turns by w a sample; re and im gather the signal's projection on it.
    double stepRe = std::cos(w), stepIm = std::sin(w), pRe = 1.0, pIm = 0.0, re = 0.0, im = 0.0;
    for (double v : windowed) {
      re += v * pRe, im += v * pIm;
      double t = pRe * stepRe - pIm * stepIm;
      pIm = pRe * stepIm + pIm * stepRe, pRe = t;
    }
    if (re * re + im * im > bestPower) bestPower = re * re + im * im, best = heard;
  }
  return best;
}

// Written an octave up to be heard at half speed, or an octave down to be heard at double: the
// tones land where they were meant to, not an octave off.
TEST(EffectSounds, TonesSoundWhereTheyWereMeantAtTheirPitch) {
  struct Tone {
    const char* File;
    double HeardPitch;
    double Lowest;  // hertz, heard
    double Highest;
  };
  const Tone tones[] = {{"shoot.wav", 0.5, 300.0, 1600.0}, {"bounce.wav", 2.0, 230.0, 490.0}};
  for (const Tone& tone : tones) {
    SCOPED_TRACE(tone.File);
    tSoundFile::Sound sound{};
    ASSERT_TRUE(tSoundFile::ReadSound(DataPath(tone.File), sound));
    double heard = StrongestHeard(sound, tone.HeardPitch);
    EXPECT_GE(heard, tone.Lowest);
    EXPECT_LE(heard, tone.Highest);
  }
}

// A tone repeats itself at its period; the engine's noise does not, so overlapping puffs hiss, not
// hum.
TEST(EffectSounds, ThrustHasNoToneToDrone) {
  tSoundFile::Sound sound{};
  ASSERT_TRUE(tSoundFile::ReadSound(DataPath("thrust.wav"), sound));
  const std::vector<float>& s = sound.Samples;
  double energy = 0.0;
  for (float v : s) energy += static_cast<double>(v) * v;
  ASSERT_GT(energy, 0.0);
  double strongest = 0.0;
  // Periods of 4 to 25 ms as written: tones of 60 to 375 Hz when played at one and a half times.
  for (int lag = sound.Rate / 250; lag <= sound.Rate / 40; ++lag) {
    double sum = 0.0;
    for (size_t i = lag; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i - lag];
    strongest = std::max(strongest, sum / energy);
  }
  EXPECT_LT(strongest, 0.4);
}

class ThemeMusic : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Decoded = new tSoundFile::Sound{};
    Loaded = tSoundFile::ReadSound(DataPath("theme.mp3"), *Decoded);
  }
  static void TearDownTestSuite() { delete Decoded; }
  static tSoundFile::Sound* Decoded;
  static bool Loaded;
};
tSoundFile::Sound* ThemeMusic::Decoded = nullptr;
bool ThemeMusic::Loaded = false;

TEST_F(ThemeMusic, IsAStereoTuneOfHalfAMinuteToAMinuteAndAHalfThatNeverClips) {
  ASSERT_TRUE(Loaded);
  ASSERT_EQ(Decoded->Channels, 2);
  double seconds = static_cast<double>(Decoded->Samples.size()) / 2 / Decoded->Rate;
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 90.0);
  EXPECT_LT(Peak(Decoded->Samples), 0.99f);
}

// The encoder's padding, dropped by the decoder, would leave a gap at every turn of the loop.
TEST_F(ThemeMusic, DecodesToExactlyTheFramesOfTheLoop) {
  ASSERT_TRUE(Loaded);
  tSoundFile::Sound made = tSounds::MakeTheme();
  EXPECT_EQ(Decoded->Samples.size(), made.Samples.size());
}

TEST_F(ThemeMusic, EndJoinsItsStartWithoutAJump) {
  ASSERT_TRUE(Loaded);
  const std::vector<float>& s = Decoded->Samples;
  size_t frames = s.size() / 2;
  ASSERT_GT(frames, 44100u);
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    std::vector<float> steps;
    for (size_t i = 1; i < frames; ++i)
      steps.push_back(std::fabs(s[2 * i + channel] - s[2 * (i - 1) + channel]));
    auto percentile = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), percentile, steps.end());
    float usual = *percentile;
    float seam = std::fabs(s[channel] - s[2 * (frames - 1) + channel]);
    EXPECT_LE(seam, usual) << "the step from the last frame to the first";
    // The sound just before the turn and just after it is equally loud: nothing stops or starts
    // there.
    auto rms = [&](size_t from) {
      double sum = 0.0;
      for (size_t i = from; i < from + 2205; ++i)
        sum += static_cast<double>(s[2 * i + channel]) * s[2 * i + channel];
      return std::sqrt(sum / 2205);
    };
    double before = rms(frames - 2205), after = rms(0);
    EXPECT_GT(after, 0.5 * before);
    EXPECT_LT(after, 2.0 * before);
  }
}

}  // namespace
