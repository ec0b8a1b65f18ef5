// The stepped music of the device-loss tests (see sound_steps.h).
#include "tests/support/sound_steps.h"

#include <cmath>

namespace soundtest {

// Writes a tune whose pitch tells where it stands, and reads that position back from a captured
// mix. Side first copies one channel onto both, so that AudibleRuns and MeasureFrequency, which
// read the left, serve either side. NearestStep then turns a stretch's frequency into a step
// number, which HeardStep returns for one stretch and StepLengths follows window by window.
double StepFrequency(int step) { return 300.0 + 150.0 * step; }

bool WriteSteps(const std::string& path) {
  std::vector<float> samples;
  for (int step = 0; step < StepCount; ++step) {
    const double hz = StepFrequency(step);
    for (int i = 0; i < static_cast<int>(StepSeconds * StepRate); ++i) {
      samples.push_back(0.5f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / StepRate)));
    }
  }
  return WriteSound(path, samples, StepRate, 1, Encoding::Wav16);
}

Capture Side(const Capture& heard, int side) {
  Capture one;
  one.Rate = heard.Rate;
  one.Samples.reserve(heard.Samples.size());
  for (std::size_t i = 0; i < heard.Frames(); ++i) {
    const float v = heard.Samples[2 * i + static_cast<std::size_t>(side)];
    one.Samples.insert(one.Samples.end(), {v, v});
  }
  return one;
}

Run FirstHeard(const Capture& heard, int side, double minSeconds, std::size_t gapFrames) {
  for (const Run& run : AudibleRuns(Side(heard, side), 0.05f, gapFrames)) {
    if (static_cast<double>(run.Count) >= minSeconds * heard.Rate) return run;
  }
  return {};
}

namespace {

// The step nearest in pitch to the left side of a capture over a run.
int NearestStep(const Capture& left, const Run& run) {
  // Fewer than two rising crossings measure as 0 Hz, which lands on step 0.
  const double hz = MeasureFrequency(left, run);
  int nearest = 0;
  for (int step = 1; step < StepCount; ++step) {
    if (std::fabs(StepFrequency(step) - hz) < std::fabs(StepFrequency(nearest) - hz)) {
      nearest = step;
    }
  }
  return nearest;
}

}  // namespace

int HeardStep(const Capture& heard, std::size_t first, std::size_t count) {
  return NearestStep(Side(heard, 0), Run{first, count});
}

std::vector<double> StepLengths(const Capture& heard, const Run& run) {
  constexpr int Holds = 3;  // windows a new step must last: one across a change reads between
  const Capture left = Side(heard, 0);
  const auto window = static_cast<std::size_t>(heard.Rate / 40);
  std::vector<double> lengths;
  int step = -1;
  int pending = -1;
  int held = 0;
  double pendingAt = 0.0;
  double changedAt = -1.0;  // seconds into the run of the last change seen
  for (std::size_t at = run.First; at + window <= run.First + run.Count; at += window) {
    // Pure silence would measure as 0 Hz and so pass for step 0; skipping the window leaves step,
    // pending and held as they were.
    if (MeasureRms(left, Run{at, window}, 0) < 0.05) continue;
    const int now = NearestStep(left, Run{at, window});
    const double seconds = static_cast<double>(at - run.First) / heard.Rate;
    if (now == step) {
      pending = -1;
      continue;
    }
    if (now != pending) {
      pending = now;
      // A change is dated from the first window of the new pitch, not from the third, which
      // confirms it.
      pendingAt = seconds;
      held = 0;
    }
    if (++held < Holds) continue;
    // The step playing when the run begins has no known start and gives no length: changes at 0.2,
    // 0.7 and 1.2 s give 0.5 and 0.5.
    if (step >= 0 && changedAt >= 0.0) lengths.push_back(pendingAt - changedAt);
    if (step >= 0) changedAt = pendingAt;
    step = pending;
    pending = -1;
  }
  return lengths;
}

}  // namespace soundtest
