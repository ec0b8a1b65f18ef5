// The pixel format, GL context and buffer swap of the real window under a private Xvfb: with
// GLX the game's request is met by the nearest format there is; without GLX the window still
// opens and no format can be chosen.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <thread>

#include "platform/display.h"
#include "platform/sdl/testing.h"
#include "shell/mGlobal.h"
#include "tests/support/shell/CloseRequest.h"
#include "tests/support/GameRequest.h"
#include "tests/support/shell/Record.h"
#include "tests/window/XWindow.h"
#include "window/fViewport.h"

namespace {

using standin::GameRequest;

// Each test gets a fresh fixture, so `request` can be passed by pointer without one test's changes
// reaching the next. There is no TearDown: a test that makes a context current must release and
// delete it itself.
class DisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    fViewport::Show();
    os::ProcessMessages();
    dc = os::GetGameDC();
    ASSERT_NE(dc, nullptr);
  }
  os::HDC dc = nullptr;
  os::PIXELFORMATDESCRIPTOR request = GameRequest();
};

#ifndef VEXMOOR_TEST_NO_GLX

TEST_F(DisplayTest, TheGamesRequestGetsTheNearestDoubleBufferedFormat) {
  const int format = os::ChoosePixelFormat(dc, &request);
  ASSERT_GT(format, 0);
  // A number other than the one just chosen is refused, and the refusal must leave the right one
  // still settable on the next line.
  EXPECT_FALSE(os::SetPixelFormat(dc, format + 1, &request)) << "only the window's format exists";
  EXPECT_TRUE(os::SetPixelFormat(dc, format, &request));
  const os::HGLRC context = os::wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(os::testing::HasCurrentContext()) << "creating a context does not make it current";
  ASSERT_TRUE(os::wglMakeCurrent(dc, context));
  EXPECT_TRUE(os::testing::HasCurrentContext());
  EXPECT_TRUE(os::testing::CurrentlyDoubleBuffered());
  // Lower bounds, not equalities: the nearest format may differ from the request in its bit
  // counts.
  EXPECT_GE(os::testing::CurrentAlphaBits(), 8);
  EXPECT_GE(os::testing::CurrentDepthBits(), 24);

  // Nothing here calls glViewport; GL takes the first viewport from the window's size when the
  // context is first made current.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 512);
  EXPECT_EQ(viewport[3], 512);

  EXPECT_TRUE(os::wglMakeCurrent(nullptr, nullptr));
  EXPECT_FALSE(os::testing::HasCurrentContext());
  EXPECT_TRUE(os::wglDeleteContext(context));
}

// The pixels are read from the X window, not with glReadPixels, which would read the back buffer
// and pass without a swap.
TEST_F(DisplayTest, TheSwapShowsTheFrameDrawnIntoTheBackBuffer) {
  const int format = os::ChoosePixelFormat(dc, &request);
  ASSERT_TRUE(os::SetPixelFormat(dc, format, &request));
  const os::HGLRC context = os::wglCreateContext(dc);
  ASSERT_TRUE(os::wglMakeCurrent(dc, context));
  xwindow::Connection x;
  ASSERT_NE(x.display, nullptr);
  const Window window = os::testing::GameXWindow();

  constexpr std::uint32_t Red = 0xFF0000u;
  constexpr std::uint32_t Blue = 0x0000FFu;
  const auto shown = [&] { return xwindow::PixelAt(x.display, window, 500, 10); };
  // Two colours make each swap prove itself: in the second pass `before` is red, so a swap that
  // did nothing could not give blue.
  for (const std::uint32_t colour : {Red, Blue}) {
    const std::uint32_t before = shown();
    glClearColor(colour == Red ? 1.0f : 0.0f, 0.0f, colour == Blue ? 1.0f : 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Waits until the clear is done, so that one drawn straight to the visible buffer would show
    // in the next check.
    glFinish();
    EXPECT_EQ(shown(), before) << "nothing shows before the swap";
    ASSERT_TRUE(os::SwapBuffers(dc));
    glFinish();
    EXPECT_EQ(shown(), colour);
    EXPECT_EQ(xwindow::PixelAt(x.display, window, 0, 511), colour);
  }

  os::wglMakeCurrent(nullptr, nullptr);
  os::wglDeleteContext(context);
}

TEST_F(DisplayTest, AWindowClosedBeforeTheContextLeavesAFormatButNoContext) {
  const int format = os::ChoosePixelFormat(dc, &request);
  ASSERT_GT(format, 0);
  // Starting from the title state means StateQuit below can only come from the close.
  mGlobal::GameState = mGlobal::StateTitle;
  ASSERT_TRUE(standin::SendCloseRequest(os::testing::GameXWindow()));
  // The request arrives through the X server at no fixed time, so messages are processed every 5
  // ms until the state changes or five seconds pass.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mGlobal::GameState != mGlobal::StateQuit && std::chrono::steady_clock::now() < end) {
    os::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(mGlobal::GameState, mGlobal::StateQuit);
  ASSERT_EQ(os::GetGameDC(), dc);
  // The same format, not 0, keeps a closed window distinct from a display without GL; only the
  // context and the swap fail.
  EXPECT_EQ(os::ChoosePixelFormat(dc, &request), format)
      << "a closed window is no display without GL";
  EXPECT_TRUE(os::SetPixelFormat(dc, format, &request));
  EXPECT_EQ(os::wglCreateContext(dc), nullptr);
  EXPECT_FALSE(os::SwapBuffers(dc));
  EXPECT_TRUE(os::wglMakeCurrent(nullptr, nullptr));
}

#else

TEST_F(DisplayTest, WithoutGlxTheWindowOpensAndNoFormatCanBeChosen) {
  EXPECT_NE(os::GameWindowId(), 0u);
  int width = 0;
  int height = 0;
  os::testing::ClientSize(width, height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 512);
  // 0 is the failure value; format 1 is then refused too, as there is none to set.
  EXPECT_EQ(os::ChoosePixelFormat(dc, &request), 0);
  EXPECT_FALSE(os::SetPixelFormat(dc, 1, &request));
  EXPECT_EQ(os::wglCreateContext(dc), nullptr);
  EXPECT_FALSE(os::SwapBuffers(dc));
}

#endif

}  // namespace
