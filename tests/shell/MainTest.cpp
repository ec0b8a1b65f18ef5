// Main over the null platform: the order of start-up and shutdown, and the fixed-step loop's
// handling of the millisecond counter, driven by a scripted counter and message processing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"
#include "shell/mGlobal.h"
#include "tests/support/shell/Record.h"
#include "window/fViewport.h"

namespace {

using Calls = std::vector<std::string>;

class MainTest : public testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
};

// The calls from the first counter reading on, one line per loop pass, in a short form:
// "swap", "step", "clear", "game", "title"; a pass that only reads the counter is "-".
// Every pass must end with Sleep(1) and the message processing, in that order.
std::vector<std::string> Passes() {
  std::vector<std::string> passes;
  std::string pass;
  bool inLoop = false;
  for (const std::string& call : standin::Calls) {
    if (call == "GetTickCount") {
      inLoop = true;
      pass.clear();
      continue;
    }
    if (!inLoop) continue;
    if (call == "Sleep(1)") {
      passes.push_back(pass.empty() ? "-" : pass);
      continue;
    }
    if (call == "ProcessMessages") continue;
    if (call == "ShutdownGL" || call == "ShutdownAudio") break;
    std::string word = call == "SwapBuffers(dc)"  ? "swap"
                       : call == "StepWorld(10)"  ? "step"
                       : call == "glClear(16640)" ? "clear"
                       : call == "DrawGame"       ? "game"
                       : call == "DrawTitle"      ? "title"
                                                  : call;
    pass += pass.empty() ? word : " " + word;
  }
  return passes;
}

std::string Steps(int count) {
  std::string steps;
  for (int i = 0; i < count; ++i) steps += i == 0 ? "step" : " step";
  return steps;
}

// The first loop pass (message processing 1) turns the title screen into a game.
void PlayFromFirstPass() {
  standin::OnMessages = [](int call) {
    if (call == 1) mGlobal::GameState = mGlobal::StatePlaying;
  };
}

TEST_F(MainTest, StartsUpInOrderAndShutsDownGraphicsBeforeSound) {
  standin::Ticks = {5000};
  const std::string folder = "/opt/vexmoor" + std::string(1, os::FolderSeparator);
  standin::Folder = folder;
  mGlobal::Main();
  const Calls expected = {
      "ShowGameWindow(512x512,Vexmoor,icon 18x18)",
      "ProcessMessages",
      "InitGL(dc)",
      "InitAudio",
      "LoadTexture(" + folder + "title.gfx,0,9729)",
      "LoadTexture(" + folder + "aliens.gfx,1,9728)",
      "LoadSound(" + folder + "theme.mp3,0,stream,loop)",
      "LoadSound(" + folder + "shoot.wav,1,sample,once)",
      "LoadSound(" + folder + "kill.wav,2,sample,once)",
      "LoadSound(" + folder + "spawn.wav,3,sample,once)",
      "LoadSound(" + folder + "thrust.wav,4,sample,once)",
      "LoadSound(" + folder + "bounce.wav,5,sample,once)",
      "PlayMusic(0,0.000000,0.500000,1.000000)",
      "GetTickCount",
      "Sleep(1)",
      "ProcessMessages",
      "ShutdownGL",
      "ShutdownAudio",
  };
  EXPECT_EQ(standin::Calls, expected);
}

TEST_F(MainTest, TheGameStateIsTheTitleScreenWhenTheLoopStarts) {
  int stateAtFirstPass = 99;
  standin::Ticks = {5000};
  standin::OnMessages = [&](int call) {
    if (call == 1) stateAtFirstPass = mGlobal::GameState;
  };
  mGlobal::Main();
  EXPECT_EQ(stateAtFirstPass, mGlobal::StateTitle);
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
}

TEST_F(MainTest, DataFilesLieInTheExecutablesFolderWithOneSeparator) {
  struct Case {
    std::string Folder;
    std::string Title;  // the path the title picture is loaded from
  };
  const std::string s(1, os::FolderSeparator);
  const std::string root = os::FolderSeparator == '/' ? "/" : "C:\\";
  const Case cases[] = {
      {s + "opt" + s + "vexmoor", s + "opt" + s + "vexmoor" + s + "title.gfx"},
      {s + "opt" + s + "vexmoor" + s, s + "opt" + s + "vexmoor" + s + "title.gfx"},
      {root, root + "title.gfx"},
  };
  for (const Case& c : cases) {
    standin::Reset();
    standin::Folder = c.Folder;
    mGlobal::Main();
    EXPECT_EQ(standin::Calls.at(4), "LoadTexture(" + c.Title + ",0,9729)") << c.Folder;
  }
}

TEST_F(MainTest, AWindowClosedDuringStartUpKeepsTheQuitAndShutsDown) {
  standin::Ticks = {5000, 5035};
  standin::OnMessages = [](int call) {
    if (call == 0) fViewport::Form_Unload();
  };
  mGlobal::Main();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  const Calls tail(standin::Calls.end() - 3, standin::Calls.end());
  EXPECT_EQ(tail,
            (Calls{"PlayMusic(0,0.000000,0.500000,1.000000)", "ShutdownGL", "ShutdownAudio"}));
  EXPECT_EQ(standin::Calls.size(), 15u) << "start-up runs to its end, then no loop pass";
}

struct LoopCase {
  const char* Name;
  bool Playing;
  std::vector<std::uint32_t> Ticks;
  std::vector<std::string> Passes;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.Name; }

class MainLoopTest : public MainTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(MainLoopTest, TurnsCountedTimeIntoStepsAndFrames) {
  const LoopCase& c = GetParam();
  standin::Ticks.assign(c.Ticks.begin(), c.Ticks.end());
  if (c.Playing) PlayFromFirstPass();
  mGlobal::Main();
  EXPECT_EQ(Passes(), c.Passes);
}

const std::string Frame1 = "swap step clear game";

// The first pass sees the counter minus 0; 5000 ms is a stall and is dropped, which gives an
// empty accumulator to start from.
INSTANTIATE_TEST_SUITE_P(
    Counter, MainLoopTest,
    testing::Values(
        // 35 ms: three steps, one frame, 5 left; 5 more make exactly 10, which is no frame;
        // one more makes a frame with a single step.
        LoopCase{"ThirtyFive",
                 true,
                 {5000, 5035, 5040, 5041},
                 {"-", "swap " + Steps(3) + " clear game", "-", Frame1}},
        // Exactly 10 is no frame; the next millisecond is.
        LoopCase{"ReachingTen", true, {5000, 5004, 5010, 5011}, {"-", "-", "-", Frame1}},
        // 20 ms: one step and 10 left, so the next millisecond makes another frame.
        LoopCase{"Twenty", true, {5000, 5020, 5021}, {"-", Frame1, Frame1}},
        // The first pass counts the counter itself when it is below 1000 (the game has not
        // started yet in that pass): 35 leaves 5, as the next two passes show.
        LoopCase{
            "FirstPassCounts", false, {35, 40, 41}, {"swap clear title", "-", "swap clear title"}},
        LoopCase{"FirstPassAtZero", true, {0, 11}, {"-", Frame1}},
        LoopCase{"FirstPassAtThousand", true, {1000, 1011}, {"-", Frame1}},
        // 999 is counted in full (99 steps, 9 left); 1000 is dropped and 9 stay.
        LoopCase{"NineNinetyNine",
                 true,
                 {5000, 5999, 6999, 7000, 7002},
                 {"-", "swap " + Steps(99) + " clear game", "-", "-", Frame1}},
        // A remainder of 10 plus 999 gives the most steps a pass can run.
        LoopCase{"MostStepsInAPass",
                 true,
                 {5000, 5010, 6009},
                 {"-", "-", "swap " + Steps(100) + " clear game"}},
        // A counter that goes backwards or stands still adds nothing.
        LoopCase{"Backwards", true, {5000, 4990, 4990, 5001}, {"-", "-", "-", Frame1}},
        // Wrapping from the top to 0 and passing 2^31 are ordinary small differences.
        LoopCase{"Wrap", true, {0xFFFFFFF0u, 0x00000004u}, {"-", Frame1}},
        LoopCase{"PassingTwoToThe31",
                 true,
                 {0x7FFFFFF0u, 0x80000010u, 0x80000019u},
                 {"-", "swap " + Steps(3) + " clear game", Frame1}},
        // On the title screen the time is used up without steps.
        LoopCase{"Title",
                 false,
                 {5000, 5035, 5040, 5041},
                 {"-", "swap clear title", "-", "swap clear title"}}),
    [](const testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.Name); });

TEST_F(MainTest, AStepThatEndsTheGameStopsTheStepsAndTheSamePassDrawsTheTitle) {
  standin::Ticks = {5000, 5045};
  PlayFromFirstPass();
  standin::OnStep = [](int step) {
    if (step == 1) mGlobal::GameState = mGlobal::StateTitle;
  };
  mGlobal::Main();
  EXPECT_EQ(Passes(), (std::vector<std::string>{"-", "swap step step clear title"}));
}

// The screen is held on from the pass whose messages start a game to the pass whose step ends
// it, and not before or after: the screensaver may start on the title screen.
TEST_F(MainTest, TheScreenIsHeldOnOnlyWhileAGameIsPlayed) {
  standin::Ticks = {5000, 5045, 5050, 5060};
  PlayFromFirstPass();
  standin::OnStep = [](int step) {
    if (step == 1) mGlobal::GameState = mGlobal::StateTitle;
  };
  mGlobal::Main();
  Calls held;
  int passes = 0;
  for (const std::string& call : standin::Calls) {
    if (call == "GetTickCount") ++passes;
    if (call.rfind("SetThreadExecutionState", 0) == 0)
      held.push_back(std::to_string(passes) + " " + call);
  }
  EXPECT_EQ(held, (Calls{"1 SetThreadExecutionState(display required)",
                         "2 SetThreadExecutionState(continuous)"}));
}

// A pass whose swap shows nothing (the window has had another size since the last one) steps
// as ever but draws nothing: its frame would be drawn at whatever size the window has at that
// moment, which may be far more than the GL can draw.
TEST_F(MainTest, APassWhoseSwapShowsNothingStepsButDrawsNothing) {
  standin::Ticks = {5000, 5011, 5022, 5033};
  standin::RefusedSwap = 2;
  PlayFromFirstPass();
  mGlobal::Main();
  EXPECT_EQ(Passes(), (std::vector<std::string>{"-", "swap step clear game", "swap step",
                                                "swap step clear game"}));
}

TEST_F(MainTest, ClosingEndsTheLoopRightAfterTheMessagesWithoutAnotherFrame) {
  standin::Ticks = {5000, 5011, 5022, 5033, 5044};
  standin::OnMessages = [](int call) {
    if (call == 1) mGlobal::GameState = mGlobal::StatePlaying;
    if (call == 2) fViewport::Form_Unload();
  };
  mGlobal::Main();
  // The screen held on for the game is given back as the loop ends.
  const Calls tail(standin::Calls.end() - 10, standin::Calls.end());
  EXPECT_EQ(tail, (Calls{"GetTickCount", "SwapBuffers(dc)", "StepWorld(10)", "glClear(16640)",
                         "DrawGame", "Sleep(1)", "ProcessMessages",
                         "SetThreadExecutionState(continuous)", "ShutdownGL", "ShutdownAudio"}));
  EXPECT_EQ(standin::Ticks.size(), 3u) << "two passes ran";
}

}  // namespace
