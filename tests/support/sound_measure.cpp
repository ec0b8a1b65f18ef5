// The measurements of a captured mix, for the audio tests of every machine: plain arithmetic
// over the samples, so that the Windows build links it without libsndfile.
#include <cmath>
#include <cstddef>
#include <vector>

#include "tests/support/sound_files.h"

namespace soundtest {

std::vector<Run> AudibleRuns(const Capture& capture, float threshold, std::size_t gapFrames) {
  std::vector<Run> runs;
  std::size_t lastLoud = 0;
  bool open = false;
  for (std::size_t i = 0; i < capture.Frames(); ++i) {
    if (std::fabs(capture.Samples[2 * i]) <= threshold) continue;
    if (open && i - lastLoud <= gapFrames) {
      runs.back().Count = i - runs.back().First + 1;
    } else {
      runs.push_back(Run{i, 1});
      open = true;
    }
    lastLoud = i;
  }
  return runs;
}

double MeasureFrequency(const Capture& capture, const Run& run) {
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (std::size_t i = run.First + 1; i < run.First + run.Count; ++i) {
    const float a = capture.Samples[2 * (i - 1)];
    const float b = capture.Samples[2 * i];
    if (a < 0.0f && b >= 0.0f) {
      const double at = static_cast<double>(i - 1) + a / static_cast<double>(a - b);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * capture.Rate / (last - first);
}

double MeasureRms(const Capture& capture, const Run& run, int channel) {
  // The middle half: clear of the mixer's fade at the start and the end.
  const std::size_t from = run.First + run.Count / 4;
  const std::size_t to = run.First + 3 * run.Count / 4;
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = capture.Samples[2 * i + static_cast<std::size_t>(channel)];
    sum += v * v;
  }
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

}  // namespace soundtest
