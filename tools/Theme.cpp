// The theme: 24 bars in A minor at 105 beats a minute, about 55 seconds. Every note, echo and tail
// is written around a ring the length of the loop, so what rings past the last bar sounds at the
// start of the first, and the loop has no seam to hear.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "tools/Sounds.h"
#include "tools/Synth.h"

namespace tSounds {

using namespace tSynth;

constexpr int StepFrames = 6300;  // one sixteenth note at 105 beats a minute
constexpr int StepsPerBar = 16;
constexpr int BarFrames = StepFrames * StepsPerBar;
constexpr int Bars = 24;
constexpr int LoopFrames = BarFrames * Bars;
constexpr double ThemePeak = 0.7;  // leaves the encoder room for its overshoot
constexpr int EchoSteps = 3;       // the lead's and the arpeggio's echo, in sixteenths
constexpr double EchoGain = 0.35;

struct Chord {
  int Bass;                  // MIDI note
  std::array<int, 3> Tones;  // MIDI notes of the pad, low to high
};

constexpr Chord Am{45, {57, 60, 64}}, F{41, {53, 57, 60}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
    Em{40, {52, 55, 59}}, E{40, {52, 56, 59}}, Dm{38, {50, 53, 57}};

// One row per bar: the chord and which parts play.
struct Bar {
  Chord Harmony;
  int Lead;  // the melody line of the bar in Melodies, or -1
  bool Bass;
  int Drums;  // 0 none, 1 kick and hats, 2 with snare
};

// Eight eighth notes a bar: a note name starts a note, "-" holds it, "." rests.
const std::array<std::string, 16> Melodies = {
    "A4 - C5 - F5 - E5 C5", "D5 - - B4 G4 - . .",  "E5 - D5 - B4 - G4 -",  "A4 - - - . . C5 D5",
    "E5 - F5 - A5 - G5 F5", "G5 - D5 - B4 - D5 -", "E5 - - D5 B4 - G#4 -", "A4 - - - - - . .",
    "C5 - - - E5 - A5 -",   "G5 - F5 - - - C5 -",  "E5 - - - G5 - E5 -",   "D5 - - - - - . .",
    "F5 - - - E5 - D5 -",   "E5 - - - B4 - G4 -",  "A4 - C5 - F5 - A5 -",  "G5 - - - B4 - D5 -",
};

const std::array<Bar, Bars> Score = {{
    {Am, -1, false, 0}, {F, -1, false, 0}, {C, -1, true, 0}, {G, -1, true, 0}, {Am, -1, true, 1},
    {F, -1, true, 1},   {C, -1, true, 1},  {G, -1, true, 1}, {F, 0, true, 2},  {G, 1, true, 2},
    {Em, 2, true, 2},   {Am, 3, true, 2},  {F, 4, true, 2},  {G, 5, true, 2},  {E, 6, true, 2},
    {Am, 7, true, 2},   {Am, 8, true, 1},  {F, 9, true, 1},  {C, 10, true, 1}, {G, 11, true, 1},
    {Dm, 12, true, 2},  {Em, 13, true, 2}, {F, 14, true, 1}, {G, 15, true, 0},
}};

struct Ring {
  std::vector<double> Left, Right;
};

static void Add(Ring& ring, long frame, double left, double right) {
  long i = frame % LoopFrames;
  ring.Left[i] += left;
  ring.Right[i] += right;
}

// Writes length seconds of voice(t) from frame start, panned (-1 left to 1 right).
template <typename Voice>
static void Play(Ring& ring, long start, double length, double pan, Voice voice) {
  long frames = std::lround(length * SampleRate);
  double left = std::sqrt(0.5 * (1.0 - pan)), right = std::sqrt(0.5 * (1.0 + pan));
  for (long i = 0; i < frames; ++i) {
    double v = voice(static_cast<double>(i) / SampleRate);
    Add(ring, start + i, v * left, v * right);
  }
}

static int NoteNumber(const std::string& name) {
  static const int Offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G above C
  int n = Offsets[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') n += 1, ++i;
  return 12 * (name[i] - '0' + 1) + n;
}

static void Pad(Ring& ring, long start, const Chord& chord, int tone) {
  double length = static_cast<double>(BarFrames) / SampleRate + 1.2;
  double f = Midi(chord.Tones[tone]);
  double phases[3] = {0.13 * tone, 0.41, 0.77};
  Filter filter{};
  double pan = (tone - 1) * 0.5;
  long frame = 0;
  double cutoff = 0.0;
  Play(ring, start, length, pan, [&](double t) {
    double v = Saw(phases[0], f) + Saw(phases[1], f * 1.004) + Saw(phases[2], f * 0.9965);
    if (frame++ % ControlFrames == 0) cutoff = 700.0 + 500.0 * std::sin(2.0 * Pi * t / 4.0);
    return 0.06 * Filtered(filter, v, cutoff, 0.3).Low * Fade(t, length, 0.35, 1.4);
  });
}

static void BassLine(Ring& ring, long start, const Chord& chord) {
  static const int Pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  for (int eighth = 0; eighth < 8; ++eighth) {
    double f = Midi(chord.Bass + Pattern[eighth]);
    double phase = 0.0, phase2 = 0.0;
    Filter filter{};
    long frame = 0;
    double cutoff = 0.0;
    Play(ring, start + eighth * 2L * StepFrames, 0.4, 0.0, [&](double t) {
      double v = Triangle(phase, f) + 0.5 * Saw(phase2, f);
      if (frame++ % ControlFrames == 0) cutoff = 250.0 + 900.0 * Pluck(t, 0.0, 0.06);
      return 0.15 * Filtered(filter, v, cutoff, 0.4).Low * Pluck(t, 0.004, 0.16) *
             Fade(t, 0.4, 0.001, 0.1);
    });
  }
}

static void Arpeggio(Ring& ring, long start, const Chord& chord, int bar) {
  static const int Order[8] = {0, 1, 2, 3, 2, 1, 3, 1};
  for (int step = 0; step < StepsPerBar; ++step) {
    int k = Order[step % 8];
    int note = (k == 3 ? chord.Tones[0] + 12 : chord.Tones[k]) + 12;
    double f = Midi(note);
    double gain = (step % 4 == 0 ? 0.075 : 0.055) * (bar < 4 ? 0.8 : 1.0);
    double pan = step % 2 == 0 ? -0.45 : 0.45;
    for (int echo = 0; echo < 3; ++echo) {
      double phase = 0.0;
      Filter filter{};
      double g = gain * std::pow(EchoGain, echo);
      Play(ring, start + (step + echo * EchoSteps) * static_cast<long>(StepFrames), 0.3,
           echo % 2 == 0 ? pan : -pan, [&](double t) {
             double v = Pulse(phase, f, 0.25);
             return g * Filtered(filter, v, 2200.0, 0.2).Low * Pluck(t, 0.003, 0.07) *
                    Fade(t, 0.3, 0.001, 0.05);
           });
    }
  }
}

static void Lead(Ring& ring, long start, const std::string& line) {
  size_t pos = 0;
  std::vector<std::string> tokens;
  while (pos < line.size()) {
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    tokens.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "-" || tokens[i] == ".") continue;
    size_t held = 1;
    while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
    double f = Midi(NoteNumber(tokens[i]));
    double length = static_cast<double>(held) * 2.0 * StepFrames / SampleRate;
    double total = length + 0.25;
    for (int echo = 0; echo < 3; ++echo) {
      double phase = 0.0, phase2 = 0.0, vibrato = 0.0;
      double g = 0.16 * std::pow(EchoGain, echo);
      Play(ring,
           start + (2L * static_cast<long>(i) * StepFrames) +
               echo * EchoSteps * static_cast<long>(StepFrames),
           total, echo == 0 ? 0.1 : (echo == 1 ? -0.5 : 0.5), [&](double t) {
             double depth = 0.006 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.3));
             double fv = f * (1.0 + depth * Sine(vibrato, 5.0));
             double v = 0.7 * Triangle(phase, fv) + 0.3 * Sine(phase2, fv * 2.0);
             double release = t < length ? 1.0 : std::exp(-(t - length) / 0.06);
             return g * v * Fade(t, total, 0.02, 0.05) * release;
           });
    }
  }
}

static void Drums(Ring& ring, long start, int level, Noise& noise) {
  for (int step = 0; step < StepsPerBar; ++step) {
    long at = start + step * static_cast<long>(StepFrames);
    if (step == 0 || step == 8 || (level == 2 && step == 10)) {
      double phase = 0.0;
      Play(ring, at, 0.35, 0.0, [&](double t) {
        return 0.3 * Sine(phase, Glide(120.0, 42.0, t, 0.09)) * Pluck(t, 0.002, 0.11) *
               Fade(t, 0.35, 0.0005, 0.05);
      });
    }
    if (level == 2 && (step == 4 || step == 12)) {
      Filter filter{};
      double phase = 0.0;
      Play(ring, at, 0.3, 0.1, [&](double t) {
        double v =
            0.22 * Filtered(filter, NextNoise(noise), 1900.0, 0.3).Band * Pluck(t, 0.001, 0.07);
        v += 0.12 * Sine(phase, 185.0) * Pluck(t, 0.001, 0.05);
        return v * Fade(t, 0.3, 0.0005, 0.05);
      });
    }
    if (step % 2 == 0) {
      Filter filter{};
      double gain = step % 4 == 2 ? 0.09 : 0.05;
      Play(ring, at, 0.08, 0.3, [&](double t) {
        return gain * Filtered(filter, NextNoise(noise), 7000.0, 0.1).High *
               Pluck(t, 0.0005, 0.018) * Fade(t, 0.08, 0.0005, 0.02);
      });
    }
  }
}

// Each part is rendered on a ring of its own, on a thread of its own, and the rings are summed in a
// fixed order, so the result does not depend on which thread finishes first.
enum Part {
  PadLowPart,
  PadMiddlePart,
  PadHighPart,
  ArpeggioPart,
  BassPart,
  LeadPart,
  DrumPart,
  Parts
};

static void RenderPart(Part part, Ring& ring) {
  Noise noise{0x5EED1E55u};
  for (int bar = 0; bar < Bars; ++bar) {
    const Bar& b = Score[bar];
    long start = static_cast<long>(bar) * BarFrames;
    if (part <= PadHighPart) Pad(ring, start, b.Harmony, part - PadLowPart);
    if (part == ArpeggioPart) Arpeggio(ring, start, b.Harmony, bar);
    if (part == BassPart && b.Bass) BassLine(ring, start, b.Harmony);
    if (part == LeadPart && b.Lead >= 0) Lead(ring, start, Melodies[b.Lead]);
    if (part == DrumPart && b.Drums > 0) Drums(ring, start, b.Drums, noise);
  }
}

// A small room around the melodic parts: parallel damped combs into two all-passes per side, the
// right side's delays a little longer for width. It runs twice round the ring and keeps the second
// turn, which starts with the tail of the first: the reverberation carries across the loop's end.
struct Delay {
  std::vector<double> Line;
  size_t At;
  double Held;  // the comb's damping filter state
};

static double Comb(Delay& d, double input) {
  constexpr double Feedback = 0.8, Damping = 0.35;
  double out = d.Line[d.At];
  d.Held = out * (1.0 - Damping) + d.Held * Damping;
  d.Line[d.At] = input + d.Held * Feedback;
  if (++d.At == d.Line.size()) d.At = 0;
  return out;
}

static double AllPass(Delay& d, double input) {
  constexpr double Feedback = 0.5;
  double held = d.Line[d.At];
  d.Line[d.At] = input + held * Feedback;
  if (++d.At == d.Line.size()) d.At = 0;
  return held - input;
}

static std::vector<double> Room(const std::vector<double>& send, int spread) {
  static const int CombFrames[4] = {1116, 1188, 1277, 1356}, AllPassFrames[2] = {556, 441};
  std::vector<Delay> combs, passes;
  for (int frames : CombFrames) combs.push_back({std::vector<double>(frames + spread), 0, 0.0});
  for (int frames : AllPassFrames) passes.push_back({std::vector<double>(frames + spread), 0, 0.0});
  std::vector<double> wet(send.size());
  for (int turn = 0; turn < 2; ++turn)
    for (size_t i = 0; i < send.size(); ++i) {
      double v = 0.0;
      for (Delay& comb : combs) v += Comb(comb, send[i]);
      for (Delay& pass : passes) v = AllPass(pass, v);
      wet[i] = v;
    }
  return wet;
}

tSoundFile::Sound MakeTheme() {
  constexpr double RoomSend = 0.02;  // of the melodic parts, into each side of the room
  constexpr int RightSpread = 23;    // frames added to the right side's delays
  std::vector<Ring> rings(Parts,
                          Ring{std::vector<double>(LoopFrames), std::vector<double>(LoopFrames)});
  std::vector<std::thread> workers;
  workers.reserve(Parts);
  for (int part = 0; part < Parts; ++part)
    workers.emplace_back(RenderPart, static_cast<Part>(part), std::ref(rings[part]));
  for (std::thread& worker : workers) worker.join();
  std::vector<double> send(LoopFrames);
  for (int i = 0; i < LoopFrames; ++i)
    for (int part = PadLowPart; part <= LeadPart; ++part)
      if (part != BassPart) send[i] += RoomSend * (rings[part].Left[i] + rings[part].Right[i]);
  std::vector<double> roomLeft, roomRight;
  std::thread rightSide([&] { roomRight = Room(send, RightSpread); });
  roomLeft = Room(send, 0);
  rightSide.join();
  tSoundFile::Sound sound{SampleRate, 2, std::vector<float>(2 * static_cast<size_t>(LoopFrames))};
  for (int i = 0; i < LoopFrames; ++i) {
    double left = roomLeft[i], right = roomRight[i];
    for (const Ring& ring : rings) left += ring.Left[i], right += ring.Right[i];
    sound.Samples[2 * i] = static_cast<float>(left);
    sound.Samples[2 * i + 1] = static_cast<float>(right);
  }
  Normalise(sound.Samples, ThemePeak);
  return sound;
}

}  // namespace tSounds
