// The measurements of a captured mix, for the audio tests of every machine: plain arithmetic
// over the samples, so that the Windows build links it without libsndfile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstddef>
#include <vector>

#include "tests/support/sound_files.h"

namespace soundtest {

Gaps MeasureGaps(const Capture& capture, const std::vector<Run>& runs) {
  const auto seconds = [&](std::size_t frames) {
    return static_cast<double>(frames) / capture.Rate;
  };
  Gaps found;
  std::vector<double> gaps;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    gaps.push_back(seconds(runs[i].First - runs[i - 1].First));
    found.Listed += ' ';
    found.Listed += std::to_string(gaps.back());
  }
  std::sort(gaps.begin(), gaps.end());
  const std::size_t half = gaps.size() / 2;
  found.Median = gaps.size() % 2 == 1 ? gaps[half] : (gaps[half - 1] + gaps[half]) / 2;
  found.Mean = seconds(runs.back().First - runs.front().First) / static_cast<double>(gaps.size());
  return found;
}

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

namespace {

// The normalised correlation of the capture's left side at frame at with the pattern.
double Match(const Capture& heard, std::size_t at, const std::vector<float>& pattern) {
  double cross = 0.0;
  double energy = 0.0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const double v = heard.Samples[2 * (at + i)];
    cross += v * pattern[i];
    energy += v * v;
  }
  return energy > 0.0 ? cross / std::sqrt(energy) : 0.0;
}

// The frame in [from, to) where the capture best matches the pattern.
std::size_t BestMatch(const Capture& heard, std::size_t from, std::size_t to,
                      const std::vector<float>& pattern) {
  std::size_t best = from;
  double score = -1e30;
  to = std::min(to, heard.Frames() - pattern.size());
  for (std::size_t at = from; at < to; ++at) {
    const double m = Match(heard, at, pattern);
    if (m > score) {
      score = m;
      best = at;
    }
  }
  return best;
}

// Adds the runs of exact silence in frames [first, last) to the figures.
void CountGaps(const Capture& heard, std::size_t first, std::size_t last, Steadiness& result) {
  const double frameMs = 1000.0 / heard.Rate;
  const auto gapFrames = static_cast<std::size_t>(heard.Rate / 200);      // 5 ms
  const auto anyGapFrames = static_cast<std::size_t>(heard.Rate / 1000);  // 1 ms
  std::size_t run = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (i < last && heard.Samples[2 * i] == 0.0f && heard.Samples[2 * i + 1] == 0.0f) {
      ++run;
      continue;
    }
    if (run > anyGapFrames) result.GapMs += static_cast<double>(run) * frameMs;
    if (run > gapFrames) ++result.Gaps;
    result.LongestGapMs = std::max(result.LongestGapMs, static_cast<double>(run) * frameMs);
    run = 0;
  }
}

}  // namespace

Steadiness MeasureSteadiness(const Capture& heard, const std::vector<float>& sound, float loud) {
  Steadiness result;
  if (heard.Frames() == 0 || heard.Rate <= 0) return result;
  const double frameMs = 1000.0 / heard.Rate;
  const auto audible = [&heard, loud](std::size_t i) {
    return std::fabs(heard.Samples[2 * i]) > loud || std::fabs(heard.Samples[2 * i + 1]) > loud;
  };
  std::size_t first = 0;
  std::size_t last = heard.Frames();
  while (first < heard.Frames() && !audible(first)) ++first;
  while (last > first && !audible(last - 1)) --last;
  CountGaps(heard, first, last, result);
  // The loop starts where a tenth of a second from the sound's first second is found, once
  // near the start of what is heard and once about a loop later.
  const auto offset = static_cast<std::size_t>(heard.Rate);
  const auto length = static_cast<std::size_t>(heard.Rate / 10);
  const std::size_t loop = sound.size() / 2;
  if (loop < offset + length || first + offset + loop + offset + length > heard.Frames()) {
    return result;
  }
  std::vector<float> pattern(length);
  for (std::size_t i = 0; i < length; ++i) pattern[i] = sound[2 * (offset + i)];
  const std::size_t once = BestMatch(heard, first + offset / 2, first + 2 * offset, pattern);
  const std::size_t again =
      BestMatch(heard, once + loop - offset / 2, once + loop + offset, pattern);
  result.Found = true;
  Steadiness inLoop;
  CountGaps(heard, once, again, inLoop);
  result.GapMsInLoop = inLoop.GapMs;
  result.PeriodErrorMs = (static_cast<double>(again - once) - static_cast<double>(loop)) * frameMs;
  return result;
}

std::string Describe(const Steadiness& s) {
  char text[200];
  std::snprintf(
      text, sizeof text,
      "%d gaps over 5 ms, %.1f ms in all (%.1f ms in the loop timed), the longest %.1f ms; "
      "the loop's period %+.1f ms%s",
      s.Gaps, s.GapMs, s.GapMsInLoop, s.LongestGapMs, s.PeriodErrorMs,
      s.Found ? "" : " (not found)");
  return text;
}

}  // namespace soundtest
