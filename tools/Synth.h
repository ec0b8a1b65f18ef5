// The building blocks of the generator's sounds: a noise source with a fixed start, oscillators
// that keep their edges clean, a resonant filter and envelopes. Times in seconds, frequencies in
// hertz.
#pragma once

#include <cstdint>
#include <vector>

namespace tSynth {

constexpr int SampleRate = 44100;  // frames per second, effects and music alike
constexpr double Pi = 3.14159265358979323846;

// Uniform noise in -1 to 1 from a fixed seed: the same numbers on every build.
struct Noise {
  std::uint32_t State;
};
double NextNoise(Noise& noise);

// Phase in cycles, 0 to 1. Each call returns the wave at the phase and then advances it.
double Saw(double& phase, double frequency);
double Pulse(double& phase, double frequency, double duty);
double Triangle(double& phase, double frequency);
double Sine(double& phase, double frequency);

// A two-pole state-variable filter; Resonance 0 to about 0.9.
// Start one as Filter{}; it keeps its coefficients for as long as its cutoff stays the same.
struct Filter {
  double Low;  // the two integrators' state
  double Band;
  double Cutoff, Resonance, K, A1, A2, A3;
};
struct FilterOut {
  double Low;
  double Band;
  double High;
};
// Cutoffs that sweep are best moved in steps (ControlFrames) to spare the coefficient sums.
constexpr int ControlFrames = 32;
FilterOut Filtered(Filter& filter, double input, double cutoff, double resonance);

// 0 to 1 rising over attack seconds, then falling as exp(-t / decay).
double Pluck(double t, double attack, double decay);
// Raised-cosine fade-in and fade-out over the first and last fade seconds of length.
double Fade(double t, double length, double fadeIn, double fadeOut);
// From a to b along an exponential curve as t runs 0 to length.
double Glide(double a, double b, double t, double length);

double Midi(int note);  // hertz of a MIDI note number, A4 = 69 = 440 Hz

// Scales samples so their largest magnitude is peak.
void Normalise(std::vector<float>& samples, double peak);

}  // namespace tSynth
