// Oscillators use polynomial band-limited steps so that bright waves do not alias into hiss.
#include "tools/Synth.h"

#include <algorithm>
#include <cmath>

namespace tSynth {

// A xorshift generator: the state must start non-zero, since zero maps to itself and would give -1
// for good. From any other start it never reaches zero, so results stay above -1 and just below 1.
double NextNoise(Noise& noise) {
  std::uint32_t x = noise.State;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  noise.State = x;
  return static_cast<double>(x) / 2147483648.0 - 1.0;
}

// The correction that rounds off a step of the wave within one sample of the jump.
static double Blep(double t, double dt) {
  // Just after the jump the correction runs from -1 to 0, just before it from 0 to 1. In Saw at
  // phase 0 the bare wave is -1 and the correction -1, so the output is 0, the middle of the jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

static void Advance(double& phase, double frequency) {
  phase += frequency / SampleRate;
  phase -= std::floor(phase);
}

double Saw(double& phase, double frequency) {
  double dt = frequency / SampleRate;
  double v = 2.0 * phase - 1.0 - Blep(phase, dt);
  Advance(phase, frequency);
  return v;
}

double Pulse(double& phase, double frequency, double duty) {
  double dt = frequency / SampleRate;
  double v = (phase < duty ? 1.0 : -1.0) + Blep(phase, dt);
  // The falling edge lies at duty, so its distance is wrapped into 0 to 1: phase 0.1 with duty
  // 0.25 gives 0.85. Its correction is subtracted because this jump goes down.
  double fall = phase - duty;
  fall -= std::floor(fall);
  v -= Blep(fall, dt);
  Advance(phase, frequency);
  return v;
}

double Triangle(double& phase, double frequency) {
  double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
  Advance(phase, frequency);
  return v;
}

double Sine(double& phase, double frequency) {
  double v = std::sin(2.0 * Pi * phase);
  Advance(phase, frequency);
  return v;
}

FilterOut Filtered(Filter& filter, double input, double cutoff, double resonance) {
  // The trapezoidal form stays stable at any cutoff below the Nyquist frequency.
  if (cutoff != filter.Cutoff || resonance != filter.Resonance) {
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 19845
    // Hz.
    double g = std::tan(Pi * std::min(cutoff, 0.45 * SampleRate) / SampleRate);
    filter.Cutoff = cutoff, filter.Resonance = resonance;
    filter.K = 2.0 * (1.0 - resonance);
    filter.A1 = 1.0 / (1.0 + g * (g + filter.K)), filter.A2 = g * filter.A1,
    filter.A3 = g * filter.A2;
  }
  double k = filter.K, a1 = filter.A1, a2 = filter.A2, a3 = filter.A3;
  double v3 = input - filter.Low;
  double band = a1 * filter.Band + a2 * v3;
  double low = filter.Low + a2 * filter.Band + a3 * v3;
  // The integrators keep twice the new output less the old state, which is the trapezoidal rule's
  // carry to the next sample.
  filter.Band = 2.0 * band - filter.Band;
  filter.Low = 2.0 * low - filter.Low;
  return {low, band, input - k * band - low};
}

double Pluck(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  // An attack of 0 skips this line, so nothing is divided by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double Fade(double t, double length, double fadeIn, double fadeOut) {
  if (t <= 0.0 || t >= length) return 0.0;
  double g = 1.0;
  if (t < fadeIn) g *= 0.5 - 0.5 * std::cos(Pi * t / fadeIn);
  if (length - t < fadeOut) g *= 0.5 - 0.5 * std::cos(Pi * (length - t) / fadeOut);
  return g;
}

double Glide(double a, double b, double t, double length) {
  // Needs a and b non-zero and of one sign. From 120 to 42 the halfway value is about 71, their
  // geometric mean; past length it holds b.
  return a * std::pow(b / a, std::clamp(t / length, 0.0, 1.0));
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void Normalise(std::vector<float>& samples, double peak) {
  float largest = 0.0f;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  // Silence has no peak to scale and would divide by zero.
  if (largest <= 0.0f) return;
  double gain = peak / largest;
  for (float& s : samples) s = static_cast<float>(s * gain);
}

}  // namespace tSynth
