// The generator's pieces one by one: the build runs all of them on every fresh tree, twice in CI.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/Pictures.h"
#include "tools/SoundFile.h"
#include "tools/Sounds.h"

namespace {

void Title(benchmark::State& state) {
  tRaster::Font font;
  // The font is loaded once, outside the timed loop. After SkipWithError the loop below runs no
  // pass, so MakeTitle never gets a font that failed to load.
  if (!tRaster::LoadFont(VEXMOOR_FONT, font)) state.SkipWithError("no font");
  for (auto _ : state) benchmark::DoNotOptimize(tPictures::MakeTitle(font));
}
BENCHMARK(Title)->Unit(benchmark::kMillisecond);

void Aliens(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tPictures::MakeAliens());
}
BENCHMARK(Aliens)->Unit(benchmark::kMillisecond);

// One pass makes the whole table of effects, so the time shown is for the set, not for one effect.
void Effects(benchmark::State& state) {
  for (auto _ : state)
    for (const tSounds::Effect& effect : tSounds::Effects)
      benchmark::DoNotOptimize(tSounds::MakeEffect(effect));
}
BENCHMARK(Effects)->Unit(benchmark::kMillisecond);

void ThemeSynthesis(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tSounds::MakeTheme());
}
// Wall time is reported, since the default, the main thread's CPU time, would leave out work done
// on other threads.
BENCHMARK(ThemeSynthesis)->Unit(benchmark::kMillisecond)->UseRealTime();

void ThemeEncoding(benchmark::State& state) {
  // Made before the loop, so that only the encoding and the file writing are timed.
  tSoundFile::Sound theme = tSounds::MakeTheme();
  // The process id keeps benchmarks running side by side from writing to the same file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vexmoor-bench-" + std::to_string(getpid()) + ".mp3"))
                         .string();
  for (auto _ : state)
    if (!tSoundFile::WriteMp3(path, theme)) state.SkipWithError("cannot write");
  // Read before the file is removed; every pass writes the same path, so this is one file's size,
  // not a sum.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(ThemeEncoding)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
