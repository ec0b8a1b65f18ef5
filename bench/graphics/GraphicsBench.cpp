// Frame and load times of the graphics on the real GL context of the game window (llvmpipe
// under Xvfb when there is no display; a private server is started when DISPLAY is unset).
// A view is timed from its first call to glFinish, so the rasteriser's work is counted; the clear
// before it is Main's and is timed on its own.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "graphics/mDrawing.h"
#include "graphics/mGL.h"
#include "tests/graphics/GLWindow.h"
#include "tests/graphics/GfxFiles.h"
#include "tests/support/shell/PrivateX.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace {

constexpr int TitleWidth = 1024;  // pixels, as the shipped title picture
constexpr int TitleHeight = 768;
constexpr int SheetSide = 256;  // pixels, a 4 x 4 sheet of 64-pixel cells
constexpr int LoadSlot = 7;     // a slot of its own for the load benchmark

gfxtest::Bytes Picture(int width, int height) {
  gfxtest::Bytes pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return pixels;
}

std::string TitleFile() {
  static const std::string path = gfxtest::WriteScratch(
      "title.gfx", gfxtest::GfxFile(TitleWidth, TitleHeight, Picture(TitleWidth, TitleHeight)));
  return path;
}

void OpenOnce() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  glwindow::Open();
  mGL::LoadTexture(TitleFile(), 0, GL_LINEAR);
  mGL::LoadTexture(
      gfxtest::WriteScratch("aliens.gfx",
                            gfxtest::GfxFile(SheetSide, SheetSide, Picture(SheetSide, SheetSide))),
      1, GL_NEAREST);
}

// Spreads count entries of each table over the field, the aliens cycling through the kinds.
void Fill(int particles, int bullets, int aliens) {
  mUnit::PlayerX = 12.0f;
  mUnit::PlayerY = -30.0f;
  mUnit::PlayerAngle = 0.7f;
  mParticle::ParticleCount = particles;
  mUnit::BulletCount = bullets;
  mUnit::AlienCount = aliens;
  for (int i = 1; i <= mUnit::MaxLive; ++i) {
    const float x = static_cast<float>((i * 37) % 512 - 256);
    const float y = static_cast<float>((i * 91) % 512 - 256);
    mParticle::Particles[i] = {x, y, 0.0f, 0.0f, static_cast<float>(i % 100) / 100.0f};
    mUnit::Bullets[i] = {y, 0.0f, x, 0.0f, 2.0f};
    mUnit::Aliens[i] = {i % 4, x * 0.9f, y * 0.9f, 500};
  }
  mPhysics::Score = 42;
}

void Frame(benchmark::State& state, void (*view)()) {
  OpenOnce();
  for (auto _ : state) {
    state.PauseTiming();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    state.ResumeTiming();
    view();
    glFinish();
  }
}

void BM_Clear(benchmark::State& state) {
  OpenOnce();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}

void BM_DrawGameFull(benchmark::State& state) {
  Fill(mUnit::MaxLive, mUnit::MaxLive, mUnit::MaxLive);
  Frame(state, mDrawing::DrawGame);
}

// A game well under way: a thrust trail and a burst, a few shots, a handful of aliens.
void BM_DrawGameMidGame(benchmark::State& state) {
  Fill(80, 4, 10);
  Frame(state, mDrawing::DrawGame);
}

void BM_DrawTitle(benchmark::State& state) { Frame(state, mDrawing::DrawTitle); }

void BM_LoadTexture1024x768(benchmark::State& state) {
  OpenOnce();
  const std::string path = TitleFile();
  for (auto _ : state) {
    mGL::LoadTexture(path, LoadSlot, GL_LINEAR);
    glFinish();
    state.PauseTiming();
    const auto name = static_cast<GLuint>(mGL::Textures[LoadSlot].TextureId);
    glDeleteTextures(1, &name);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGameMidGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTexture1024x768)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bool ownServer = std::getenv("DISPLAY") == nullptr;
  if (ownServer && !standin::StartPrivateX(true)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ownServer) standin::StopPrivateX();
  return 0;
}
