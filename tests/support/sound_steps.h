// The stepped music of the device-loss tests, and where in it a capture of the mix stands: eight
// steps of half a second, each a pitch of its own and a whole number of cycles, so that a step is
// told by its pitch and no step clicks into the next.
#pragma once

#include <string>
#include <vector>

#include "tests/support/sound_files.h"

namespace soundtest {

constexpr int StepRate = 44100;  // Hz
constexpr double StepSeconds = 0.5;
constexpr int StepCount = 8;

double StepFrequency(int step);
// Writes the steps as a mono 16-bit WAV, 4 s long.
bool WriteSteps(const std::string& path);

// One side (0 left, 1 right) of a capture, on both sides, for the measures that read the left.
Capture Side(const Capture& heard, int side);
// The first stretch heard on one side, above 0.05 of full scale and joined across silences of
// fewer than gapFrames, that lasts minSeconds; Count 0 while there is none.
Run FirstHeard(const Capture& heard, int side, double minSeconds, std::size_t gapFrames);
// The step whose pitch is nearest to what the left side plays over frames [first, first + count).
int HeardStep(const Capture& heard, std::size_t first, std::size_t count);
// The seconds between one change of step and the next on the left side over a run, read in
// windows of 25 ms; windows that are all but silent (a block the machine dropped) are passed
// over. Music that plays on without a skip gives StepSeconds each time.
std::vector<double> StepLengths(const Capture& heard, const Run& run);

}  // namespace soundtest
