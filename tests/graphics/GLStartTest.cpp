// mGL's start-up and shutdown against a recording display, the fatal start without any pixel
// format, and the views' caption and allocation rules. No GL context is current here, so the
// GL calls themselves do nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/mDrawing.h"
#include "graphics/mGL.h"
#include "tests/support/Allocations.h"
#include "tests/graphics/RecordingDisplay.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace {

using recording::Calls;

class GLStart : public testing::Test {
 protected:
  void SetUp() override {
    Calls.clear();
    recording::OfferedFormat = 7;
    std::strcpy(recording::Caption, "Vexmoor");
  }
};

TEST_F(GLStart, AsksForTheFormatThenMakesTheContextCurrent) {
  mGL::InitGL(recording::Window());

  const std::vector<std::string> expected = {"ChoosePixelFormat dc", "SetPixelFormat dc 7 pfd",
                                             "wglCreateContext dc", "wglMakeCurrent dc rc"};
  EXPECT_EQ(Calls, expected);
  EXPECT_EQ(mGL::GLContext, recording::Context());

  // The request byte for byte, every field the game does not set left 0.
  std::uint8_t want[40] = {};
  want[0] = 40;   // nSize
  want[2] = 1;    // nVersion
  want[4] = 37;   // draw to window, support OpenGL, double buffer
  want[8] = 0;    // RGBA
  want[9] = 24;   // colour bits
  want[16] = 24;  // alpha bits, as many as the colour bits
  want[23] = 32;  // depth bits
  want[26] = 0;   // main plane
  EXPECT_EQ(std::memcmp(&recording::Requested, want, sizeof want), 0);
}

TEST_F(GLStart, ShutdownReleasesThenDeletesTheContext) {
  mGL::InitGL(recording::Window());
  Calls.clear();
  mGL::ShutdownGL();
  const std::vector<std::string> expected = {"wglMakeCurrent null null", "wglDeleteContext rc"};
  EXPECT_EQ(Calls, expected);
}

class NoPixelFormat : public GLStart, public testing::WithParamInterface<int> {};

// The program ends inside InitGL with a failure status and one line saying why, on standard
// error and shown as the display shows it: nothing after the format request runs, so no
// context is made and InitGL never returns.
TEST_P(NoPixelFormat, EndsTheProgramWithOneLineOnStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  recording::OfferedFormat = GetParam();
  EXPECT_EXIT(
      {
        mGL::InitGL(recording::Window());
        std::_Exit(0);
      },
      testing::ExitedWithCode(1),
      testing::StrEq("Vexmoor: no OpenGL pixel format is available\n"
                     "shown: Vexmoor: no OpenGL pixel format is available\n"));
}

INSTANTIATE_TEST_SUITE_P(Formats, NoPixelFormat, testing::Values(0, -1));

// A format but no context: none is made, or the one made cannot be made current, as with a
// driver short of memory. On a window still open the program ends in the same way, with its own
// line; a window the player closed during start-up gets no context either, and InitGL returns
// with none, saying nothing, for the ordinary shutdown that the close asked for.
struct ContextFault {
  const char* Name;
  bool CreateFails;
  bool MakeCurrentFails;
  bool WindowClosed;
  int Status;        // the program's exit status: 0 when InitGL returns
  const char* Said;  // on standard error
};
class NoContext : public GLStart, public testing::WithParamInterface<ContextFault> {};

TEST_P(NoContext, EndsTheProgramOnlyOnAWindowStillOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ContextFault& fault = GetParam();
  recording::ContextFails = fault.CreateFails;
  recording::MakeCurrentFails = fault.MakeCurrentFails;
  recording::WindowClosed = fault.WindowClosed;
  EXPECT_EXIT(
      {
        mGL::InitGL(recording::Window());
        std::_Exit(0);
      },
      testing::ExitedWithCode(fault.Status), testing::StrEq(fault.Said));
  recording::ContextFails = false;
  recording::MakeCurrentFails = false;
  recording::WindowClosed = false;
}

// The line on standard error, then the same line shown to the player (the recording display
// prints what it is asked to show).
constexpr const char* CannotStart =
    "Vexmoor: OpenGL cannot start on this display\n"
    "shown: Vexmoor: OpenGL cannot start on this display\n";
INSTANTIATE_TEST_SUITE_P(
    Faults, NoContext,
    testing::Values(ContextFault{"NoneMade", true, false, false, 1, CannotStart},
                    ContextFault{"NotCurrent", false, true, false, 1, CannotStart},
                    ContextFault{"NoneMadeOnAClosedWindow", true, false, true, 0, ""}),
    [](const testing::TestParamInfo<ContextFault>& param) {
      return std::string(param.param.Name);
    });

void FillTables() {
  mParticle::ParticleCount = mParticle::MaxLive;
  mUnit::BulletCount = mUnit::MaxLive;
  mUnit::AlienCount = mUnit::MaxLive;
  for (int i = 1; i <= mUnit::MaxLive; ++i) {
    mParticle::Particles[i] = {float(i), float(-i), 0.0f, 0.0f, 0.5f};
    mUnit::Bullets[i] = {float(-i), 0.0f, float(i), 0.0f, 1.0f};
    mUnit::Aliens[i] = {i % 4, float(i), float(i), 500};
  }
}

TEST_F(GLStart, FramesAllocateNothing) {
  FillTables();
  mPhysics::Score = 2147483647;
  const long before = allocations::Count;
  mDrawing::DrawGame();
  mDrawing::DrawTitle();
  mDrawing::DrawGame();
  EXPECT_EQ(allocations::Count - before, 0);
  mParticle::ParticleCount = mUnit::BulletCount = mUnit::AlienCount = 0;
}

struct CaptionCase {
  int Score;
  bool Full;
  const char* Caption;
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.Caption; }

class Caption : public GLStart, public testing::WithParamInterface<CaptionCase> {};

// Set on every game frame, with or without anything but the ship to draw.
TEST_P(Caption, ShowsTheScore) {
  if (GetParam().Full) FillTables();
  mPhysics::Score = GetParam().Score;
  mDrawing::DrawGame();
  EXPECT_STREQ(recording::Caption, GetParam().Caption);
  mParticle::ParticleCount = mUnit::BulletCount = mUnit::AlienCount = 0;
}

INSTANTIATE_TEST_SUITE_P(Scores, Caption,
                         testing::Values(CaptionCase{0, false, "Vexmoor -- Score: 0"},
                                         CaptionCase{7, true, "Vexmoor -- Score: 7"},
                                         CaptionCase{120, false, "Vexmoor -- Score: 120"},
                                         CaptionCase{2147483647, true,
                                                     "Vexmoor -- Score: 2147483647"}));

TEST_F(GLStart, TitleLeavesTheCaptionAlone) {
  std::strcpy(recording::Caption, "Vexmoor -- Score: 12");
  mPhysics::Score = 0;
  mDrawing::DrawTitle();
  EXPECT_STREQ(recording::Caption, "Vexmoor -- Score: 12");
}

}  // namespace
