// The five effects. Each is designed as heard (times, pitches) and written at 1 / HeardPitch of
// that: a shot heard at half speed is written twice as fast and an octave up.
#include <cmath>

#include "tools/Sounds.h"
#include "tools/Synth.h"

namespace tSounds {

using namespace tSynth;

// Renders length heard-seconds of voice(t, state) at the written rate for the given heard pitch.
template <typename Voice>
static std::vector<float> Render(double heardLength, double heardPitch, Voice voice) {
  int frames = static_cast<int>(std::lround(heardLength * heardPitch * SampleRate));
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) {
    // Heard time, and the heard-to-written step that a voice multiplies its frequencies by.
    double t = static_cast<double>(i) / (SampleRate * heardPitch);
    out[i] = static_cast<float>(voice(t, 1.0 / heardPitch));
  }
  return out;
}

// A bright falling zap: a pulse wave sweeping down two octaves, its top softened by a filter.
static std::vector<float> Shoot() {
  constexpr double Length = 0.17, Pitch = 0.5;
  double phase = 0.0, phase2 = 0.0;
  Filter tone{};
  return Render(Length, Pitch, [&](double t, double k) {
    double f = Glide(1500.0, 330.0, t, Length);
    double wave = Pulse(phase, f * k, 0.3) + 0.4 * Saw(phase2, f * k * 1.5);
    double v = Filtered(tone, wave, 5000.0 * k, 0.2).Low;
    return v * Fade(t, Length, 0.003, 0.02) * Pluck(t, 0.0, 0.07);
  });
}

// A burst of noise whose filter closes as it fades, over a low thump and scattered crackle.
static std::vector<float> Kill() {
  constexpr double Length = 0.5, Pitch = 0.5;
  Noise noise{0x2468ACE1u};
  Filter body{}, grit{};
  double thump = 0.0;
  return Render(Length, Pitch, [&](double t, double k) {
    double n = NextNoise(noise);
    double v =
        Filtered(body, n, Glide(3500.0, 180.0, t, Length) * k, 0.3).Low * Pluck(t, 0.002, 0.12);
    double crackle = NextNoise(noise) > 0.985 ? NextNoise(noise) : 0.0;
    v += 0.6 * Filtered(grit, crackle, 2500.0 * k, 0.5).Band * Pluck(t, 0.0, 0.18);
    v += 0.9 * Sine(thump, Glide(120.0, 40.0, t, 0.25) * k) * Pluck(t, 0.004, 0.09);
    return v * Fade(t, Length, 0.001, 0.08);
  });
}

// The end of a game: a heavy boom under two detuned voices falling a long way, wavering as they go.
static std::vector<float> Spawn() {
  constexpr double Length = 1.8, Pitch = 0.5;
  Noise noise{0x13579BDFu};
  Filter boom{}, voices{};
  double a = 0.0, b = 0.0, sub = 0.0;
  return Render(Length, Pitch, [&](double t, double k) {
    double f = Glide(440.0, 55.0, t, Length) * (1.0 + 0.02 * std::sin(2.0 * Pi * 6.0 * t));
    double tone = Saw(a, f * k) + Saw(b, f * 1.498 * k);
    double v = 0.5 * Filtered(voices, tone, Glide(2400.0, 300.0, t, Length) * k, 0.5).Low;
    v *= Fade(t, Length, 0.02, 0.5);
    v += Filtered(boom, NextNoise(noise), Glide(1800.0, 90.0, t, 0.9) * k, 0.2).Low *
         Pluck(t, 0.003, 0.35);
    v += 0.8 * Sine(sub, Glide(90.0, 30.0, t, 1.0) * k) * Pluck(t, 0.005, 0.4);
    return v * Fade(t, Length, 0.001, 0.3);
  });
}

// One puff of the engine: low rumbling noise with no tone in it, so that the puffs the game starts
// every 80 ms run together into a hiss rather than a hum. Each puff is nearly gone before the next.
static std::vector<float> Thrust() {
  constexpr double Length = 0.11, Pitch = 1.5;
  Noise noise{0x0BADF00Du};
  Filter low{}, air{};
  return Render(Length, Pitch, [&](double t, double k) {
    double n = NextNoise(noise);
    double v = Filtered(low, n, 700.0 * k, 0.1).Low + 0.25 * Filtered(air, n, 2200.0 * k, 0.3).Band;
    return v * Fade(t, Length, 0.012, 0.07);
  });
}

// A short hollow knock off the wall: a falling tone with an inharmonic overtone and a click.
static std::vector<float> Bounce() {
  constexpr double Length = 0.16, Pitch = 2.0;
  Noise noise{0x600DCAFEu};
  Filter click{};
  double a = 0.0, b = 0.0;
  return Render(Length, Pitch, [&](double t, double k) {
    double f = Glide(480.0, 240.0, t, Length);
    double v = Sine(a, f * k) * Pluck(t, 0.002, 0.05) +
               0.35 * Sine(b, f * 2.76 * k) * Pluck(t, 0.001, 0.02);
    v += 0.5 * Filtered(click, NextNoise(noise), 3000.0 * k, 0.4).Band * Pluck(t, 0.0, 0.004);
    return v * Fade(t, Length, 0.001, 0.03);
  });
}

const Effect Effects[5] = {
    // File          HeardPitch  Peak   Make
    {"shoot.wav", 0.5, 0.80, Shoot},   {"kill.wav", 0.5, 0.85, Kill},
    {"spawn.wav", 0.5, 0.80, Spawn},   {"thrust.wav", 1.5, 0.70, Thrust},
    {"bounce.wav", 2.0, 0.80, Bounce},
};

tSoundFile::Sound MakeEffect(const Effect& effect) {
  tSoundFile::Sound sound{SampleRate, 1, effect.Make()};
  Normalise(sound.Samples, effect.Peak);
  return sound;
}

}  // namespace tSounds
