// The real game run as a player runs it: a copy of the built game and its data files in a folder
// of the test's own, started on the test's X server, found by its window, driven with xdotool,
// closed with a close request, and reaped with its status and what it wrote to standard error.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/Views.h"

namespace e2e {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// The eight files the game reads from its own folder.
extern const std::vector<std::string> DataFiles;

// A fresh folder holding the built game and its data files, removed when the test is done with it.
struct GameFolder {
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  std::string Path;  // empty when the copy failed
};

// An OpenAL Soft configuration in the folder sending the game's sound to a wave file there, so
// that a run is silent on the machine and never depends on its sound card. Returns its path.
std::string WaveWriterConfig(const std::string& folder);

struct GameRun {
  std::string Folder;
  pid_t Pid = 0;
  std::string ErrorPath;         // the game's standard error, kept in its folder
  unsigned long GameWindow = 0;  // its X window, once WaitForWindow has found it
  unsigned long Client = 0;      // the X window GL draws into: GameWindow, or under Wine its child
};

// Starts the game in the folder (under Wine for the Windows game) with the test's environment
// less the variables named in removed, plus those of environment, in a process group of its own
// (its id is the game's). It ends with the test process, should that die first.
GameRun Start(const std::string& folder,
              const std::vector<std::pair<std::string, std::string>>& environment,
              const std::vector<std::string>& removed = {});

// Waits until the game has a window on screen; false when none shows within the time.
bool WaitForWindow(GameRun& run, Seconds limit);

// The window's caption as the server holds it.
std::string Caption(const GameRun& run);

// Polls the caption until it satisfies the test or the time is up; returns the last one read.
template <typename Test>
std::string WaitForCaption(const GameRun& run, Seconds limit, Test test);

// Player input through the X server's test extension, with the pointer over the window.
void Click(const GameRun& run);
void PressKeys(const GameRun& run, const std::string& keys);
void ReleaseKeys(const GameRun& run, const std::string& keys);

// A click on the title screen, and the caption of a new game with no score within the time.
void ClickIntoANewGame(const GameRun& run, Seconds limit);

// Turns, thrusts and fires for a while, so that every effect of a game comes about.
void PlayAWhile(const GameRun& run, Seconds length);

// Turns, thrusts and fires from the first game's start until a frame shows a shot in flight: the
// first step of the first game after start fires, thrusts and spawns an alien, so every effect
// that comes with a start has come about. False when no shot shows within the time.
bool PlayUntilAShotFlies(const GameRun& run, Seconds limit);

// Asks the window to close, as the window manager's close button does.
void RequestClose(const GameRun& run);

struct Ending {
  bool Ended = false;      // false: still running when the time was up, and killed
  bool Signalled = false;  // ended by a signal (a crash) rather than by returning
  int Code = 0;            // the exit status, or the signal's number
  std::string Errors;      // everything it wrote to standard error
};

// Waits for the game to end; a game still running when the time is up is killed.
Ending WaitForEnd(const GameRun& run, Seconds limit);

// Whether any process is left in the game's process group once the game itself has ended.
bool AnythingLeftOf(const GameRun& run);

// The picture the window shows now, taken with the game's screenshot tool.
Screenshot Grab(const GameRun& run);

// Takes screenshots until one satisfies the test or the time is up; returns the last one. The
// caption changes as a frame is drawn, the picture only when the next pass presents it.
template <typename Test>
Screenshot WaitForPicture(const GameRun& run, Seconds limit, Test test);

// Keeps a screenshot as test output: <build tree>/e2e-screenshots/<test>/<stage>.png.
void KeepScreenshot(const Screenshot& shot, const std::string& stage);

// Lines of text, without the empty ones.
std::vector<std::string> Lines(const std::string& text);

template <typename Test>
std::string WaitForCaption(const GameRun& run, Seconds limit, Test test) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string caption = Caption(run);
  while (!test(caption) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
    caption = Caption(run);
  }
  return caption;
}

template <typename Test>
Screenshot WaitForPicture(const GameRun& run, Seconds limit, Test test) {
  const auto end = std::chrono::steady_clock::now() + limit;
  Screenshot shot = Grab(run);
  while (!test(shot) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
    shot = Grab(run);
  }
  return shot;
}

}  // namespace e2e
