// The null platform: its clock, its window's life from shown to closed, its watcher, and the
// game's Main running on it with no devices at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/null/null.h"
#include "platform/system.h"
#include "shell/mGlobal.h"
#include "tests/support/shell/Record.h"

namespace {

// Room for 18 by 18 pixels of three bytes, 972 in all; the tests here never look at the picture.
constexpr std::uint8_t Icon[18 * 18 * 3] = {};

class NullPlatformTest : public testing::Test {
 protected:
  // The platform's clock, window and watcher are globals that outlive a test, so a closed window
  // or a leftover watcher would otherwise reach the next one.
  void SetUp() override {
    standin::Reset();
    os::null::Reset();
  }
  static os::HDC Shown() {
    os::ShowGameWindow(512, 512, "Vexmoor", Icon, 18, 18);
    return os::GetGameDC();
  }
};

TEST_F(NullPlatformTest, TheClockMovesOnlyInSleepAndWraps) {
  EXPECT_EQ(os::GetTickCount(), 0u);
  EXPECT_EQ(os::GetTickCount(), 0u);
  os::Sleep(10);
  os::Sleep(0);
  EXPECT_EQ(os::GetTickCount(), 10u);
  // Two below the top of 32 bits: sleeping 3 ms passes 0 and ends at 1.
  os::null::Clock = 0xFFFFFFFEu;
  os::Sleep(3);
  EXPECT_EQ(os::GetTickCount(), 1u);
}

TEST_F(NullPlatformTest, OnlyARegularFileThatIsThereIsOpened) {
  const std::string file = testing::TempDir() + "null_platform_file.gfx";
  std::FILE* made = std::fopen(file.c_str(), "wb");
  ASSERT_NE(made, nullptr);
  std::fputs("GFX", made);
  std::fclose(made);
  EXPECT_TRUE(os::FileExists(file));
  std::FILE* opened = os::OpenDataFile(file);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(std::fgetc(opened), 'G');
  std::fclose(opened);
  // The folder is the case a bare fopen would miss, since on Linux opening a directory for reading
  // succeeds and only the reads fail.
  for (const std::string& path : {testing::TempDir(), file + ".missing", std::string()}) {
    EXPECT_FALSE(os::FileExists(path)) << path;
    EXPECT_EQ(os::OpenDataFile(path), nullptr) << path;
  }
  std::remove(file.c_str());
}

TEST_F(NullPlatformTest, NothingAnswersBeforeTheWindowIsShown) {
  const os::PIXELFORMATDESCRIPTOR pfd{};
  EXPECT_EQ(os::GetGameDC(), nullptr);
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_EQ(os::ChoosePixelFormat(os::GetGameDC(), &pfd), 0);
  EXPECT_FALSE(os::SwapBuffers(os::GetGameDC()));
  // A caption set too early is dropped, not kept for the window to come.
  os::SetWindowCaption("early");
  EXPECT_STREQ(os::null::TheWindow().Caption, "");
}

TEST_F(NullPlatformTest, AShownWindowTakesOneFormatAndOneContext) {
  const os::HDC dc = Shown();
  const os::PIXELFORMATDESCRIPTOR pfd{};
  ASSERT_NE(dc, nullptr);
  EXPECT_NE(os::GameWindowId(), 0u);
  // A second show must change nothing, so the size and caption stay those of the first.
  os::ShowGameWindow(64, 64, "again", nullptr, 0, 0);
  EXPECT_EQ(os::null::TheWindow().Width, 512);
  EXPECT_STREQ(os::null::TheWindow().Caption, "Vexmoor");

  EXPECT_EQ(os::wglCreateContext(dc), nullptr) << "no format set yet";
  EXPECT_FALSE(os::SwapBuffers(dc)) << "no format set yet";
  EXPECT_EQ(os::ChoosePixelFormat(dc, nullptr), 0);
  const int format = os::ChoosePixelFormat(dc, &pfd);
  // Only the number that ChoosePixelFormat gave is taken, and a refused one does not use up the
  // window's chance to get its format.
  EXPECT_FALSE(os::SetPixelFormat(dc, format + 1, &pfd));
  ASSERT_TRUE(os::SetPixelFormat(dc, format, &pfd));
  const os::HGLRC context = os::wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(os::wglMakeCurrent(dc, context));
  EXPECT_TRUE(os::SwapBuffers(dc));
  EXPECT_TRUE(os::wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(os::wglDeleteContext(context));
  EXPECT_FALSE(os::wglDeleteContext(nullptr));
}

TEST_F(NullPlatformTest, TheCloseRunsFormUnloadOnceAndLeavesTheDeviceContext) {
  const os::HDC dc = Shown();
  const os::PIXELFORMATDESCRIPTOR pfd{};
  // With a format set, the refused swap at the end can only come from the close, not from a window
  // that never had one.
  os::SetPixelFormat(dc, os::ChoosePixelFormat(dc, &pfd), &pfd);
  mGlobal::GameState = mGlobal::StatePlaying;
  os::ProcessMessages();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying) << "no close asked for yet";

  // Close only asks; the state changes in the next ProcessMessages, which runs the handler.
  os::null::Close();
  os::ProcessMessages();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  EXPECT_TRUE(os::null::TheWindow().Closed);
  // Put back to playing so that a second run of the handler would show as another quit.
  mGlobal::GameState = mGlobal::StatePlaying;
  os::ProcessMessages();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StatePlaying) << "no handler runs after the close";
  EXPECT_EQ(os::GameWindowId(), 0u);
  EXPECT_EQ(os::GetGameDC(), dc);
  EXPECT_FALSE(os::SwapBuffers(dc));
  os::SetWindowCaption("after");
  EXPECT_STREQ(os::null::TheWindow().Caption, "Vexmoor");
}

TEST_F(NullPlatformTest, TheWatcherSeesEachCallAndGivesTheAnswer) {
  // Static, so that the lambda reaches them without a capture; they are set again below because
  // they outlive a single run of the test.
  static int swaps;
  static bool seen;
  swaps = 0;
  // The last argument is the platform's own answer, false here with no window shown, and the
  // caller gets what the watcher returns instead.
  os::null::Watch.SwapBuffers = [](os::HDC, bool answer) {
    seen = answer;
    ++swaps;
    return true;
  };
  os::null::Watch.SetThreadExecutionState = [](std::uint32_t, std::uint32_t answer) {
    return answer | 0x100u;
  };
  EXPECT_TRUE(os::SwapBuffers(nullptr));
  EXPECT_FALSE(seen);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(os::SetThreadExecutionState(os::ES_CONTINUOUS | os::ES_DISPLAY_REQUIRED),
            os::ES_CONTINUOUS | 0x100u);
  // The watcher's extra bit goes to the caller only; the state the window holds is the one asked
  // for.
  EXPECT_EQ(os::null::TheWindow().ExecutionState, os::ES_CONTINUOUS | os::ES_DISPLAY_REQUIRED);
  os::null::Reset();
  EXPECT_FALSE(os::SwapBuffers(nullptr));
  EXPECT_EQ(swaps, 1);
}

// A port's first build: the game starts, shows its title on the null clock and ends when the
// window is closed, with no device anywhere.
TEST_F(NullPlatformTest, TheGameRunsOnItUntilTheWindowCloses) {
  standin::Calls.clear();
  os::null::Watch.ProcessMessages = [] {
    // The stand-in InitGL sets no pixel format; the real one would, and a window without one
    // shows no frame, so none would be drawn.
    const os::PIXELFORMATDESCRIPTOR request{};
    os::HDC dc = os::GetGameDC();
    if (dc) os::SetPixelFormat(dc, os::ChoosePixelFormat(dc, &request), &request);
    // The clock is read after the pass has slept, so the pass that began at 999 is the last.
    if (os::null::Clock >= 1000) os::null::Close();
  };
  mGlobal::Main();
  EXPECT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  EXPECT_EQ(os::null::Clock, 1000u) << "one sleep of 1 ms a pass";
  EXPECT_TRUE(os::null::TheWindow().Closed);
  EXPECT_STREQ(os::null::TheWindow().Caption, "Vexmoor");
  int titles = 0;
  for (const std::string& call : standin::Calls) titles += call == "DrawTitle";
  // The passes read 0 to 999. A frame needs more than 10 ms gathered and uses up 10 of them, so
  // frames fall at 11, 21 and so on to 991, which makes 99.
  EXPECT_EQ(titles, 99) << "a title frame every 10 ms after the first pass";
}

}  // namespace
