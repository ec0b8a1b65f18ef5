// The sound library's conformance suite: the cases of platform/sound.h written once, as tables,
// and run on every machine against its own backend (OpenAL Soft and the null backend in-process
// on Linux, XAudio2 under Wine, the browser's in the web tests). Call cases check results and
// handles alone; heard cases play on one machine and are judged on a capture of its mix.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/sound_files.h"

namespace contract {

// What went wrong in one case, as text; empty when every check held.
struct Report {
  std::vector<std::string> Failures;
  bool Expect(bool held, const std::string& what);
};

// A sound file the suite reads, written by WriteFixtures (fixtures.cpp, on the build machine).
struct Fixture {
  const char* Name;
  soundtest::Encoding Encoding;
  int Rate;  // Hz
  int Channels;
  int Frames;  // about 0.3 s; whole ADPCM blocks, so that no block is padded
};
// The WAV encodings every backend decodes, each a tone of 1 kHz, and the MP3 the game's
// music is made as. The tables are functions, so that other files' statics may use them.
const std::vector<Fixture>& Encodings();

// One backend as the suite sees it: the encodings it cannot decode, with the reason.
struct Skip {
  soundtest::Encoding Encoding;
  const char* Reason;
};
struct Backend {
  const char* Name;
  bool Heard;         // whether its mix can be captured
  bool OpensFolders;  // whether its machine opens a folder as a file, to find it is none
  int DecodeRate;     // Hz every sound is decoded at, 0 where each keeps its own
  std::vector<Skip> Skips;
  // A fixture whose stream cannot be rewound once its file has been emptied, since its decoder
  // reads the file again to start over; null where every stream rewinds from what it holds.
  const char* Unrewindable = nullptr;
};
// "openal", "null", "xaudio2" or "web"; null for any other name.
const Backend* FindBackend(const std::string& name);
// The reason a backend skips an encoding, or null when it decodes it.
const char* SkipReason(const Backend& backend, soundtest::Encoding encoding);

// A case of calls: Run gets the folder that holds the fixtures.
struct CallCase {
  const char* Name;
  void (*Run)(const std::string& folder, const Backend& backend, Report& report);
};
const std::vector<CallCase>& CallCases();
// The case of one encoding: a backend that skips it must refuse it with FMOD_ERR_FORMAT; any
// other loads it as a sample and as a stream, at the file's own rate.
void DecodeEncoding(const std::string& folder, const Backend& backend, const Fixture& fixture,
                    Report& report);

// A case heard: Play drives the library from Create to Release, on the machine under test;
// Judge measures the capture of the mix, on the build machine.
struct HeardCase {
  const char* Name;
  void (*Play)(const std::string& folder, const Backend& backend);
  void (*Judge)(const soundtest::Capture& heard, const Backend& backend, Report& report);
};
const std::vector<HeardCase>& HeardCases();
const HeardCase* FindHeardCase(const std::string& name);

// Runs every call case and every encoding's case, printing a line for each on standard output:
// "ok NAME", "skipped NAME: REASON" for an encoding the backend refuses as it must, or "FAILED
// NAME: WHAT" for each failure. Returns the number of failures. For runs outside GoogleTest.
int RunCallCases(const std::string& folder, const Backend& backend);

// Each case prints as its name, in a test's output.
void PrintTo(const CallCase& c, std::ostream* out);
void PrintTo(const Fixture& f, std::ostream* out);
void PrintTo(const HeardCase& c, std::ostream* out);

// Writes every fixture into folder; false if one could not be written. Linux only.
bool WriteFixtures(const std::string& folder);

}  // namespace contract
