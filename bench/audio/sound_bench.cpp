// How quickly the sound library answers: the time from PlayEffect to the first audible sample
// that the mixer writes out, the feeder thread's CPU while the theme plays, and the time to load
// the six sounds of start-up. The mix goes to OpenAL Soft's wave writer, otherwise at its
// default settings, in a temporary folder of the benchmark's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/mAudio.h"
#include "tests/support/sound_files.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Folder;       // the benchmark's own: the capture and any generated sounds
std::string SoundFolder;  // where the six sounds are read from
std::string CapturePath;

struct SoundFile {
  const char* Name;
  float Frequency;  // Hz
  float Seconds;
  int Channels;
};
// The game's own files when the build has put them beside the benchmark; otherwise stand-ins
// like them: a long stereo theme and five short effects.
constexpr SoundFile GameSounds[] = {
    {"theme.mp3", 220.0f, 60.0f, 2},  {"shoot.wav", 880.0f, 0.15f, 1},
    {"kill.wav", 330.0f, 0.5f, 1},    {"spawn.wav", 550.0f, 0.3f, 1},
    {"thrust.wav", 110.0f, 0.25f, 1}, {"bounce.wav", 660.0f, 0.1f, 1},
};

void LoadGameSounds() {
  for (int slot = 0; slot < 6; ++slot) {
    mAudio::LoadSound(SoundFolder + "/" + GameSounds[slot].Name, slot, slot != 0, slot == 0);
  }
}

void ReleaseSounds() {
  for (auto& sound : mAudio::Sounds) {
    if (sound != snd::FMOD_SOUND{}) snd::FMOD_Sound_Release(sound);
    sound = snd::FMOD_SOUND{};
  }
}

void BM_LoadSixSounds(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ReleaseSounds();
    state.ResumeTiming();
    LoadGameSounds();
  }
}
BENCHMARK(BM_LoadSixSounds)->Unit(benchmark::kMillisecond)->Iterations(20);

// Reads the wave writer's output from a byte offset on, as float stereo frames.
struct OutputTail {
  std::size_t DataStart = 0;  // byte offset of the first frame
  std::size_t Next = 0;       // byte offset of the next frame to look at

  // The header reaches the file with the first block of mix, a few milliseconds in.
  bool Open() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::ifstream in(CapturePath, std::ios::binary);
      std::vector<char> head(256);
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      for (std::size_t i = 0; i + 8 <= static_cast<std::size_t>(in.gcount()); ++i) {
        if (std::memcmp(&head[i], "data", 4) == 0) {
          DataStart = i + 8;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void SkipToEnd() {
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(CapturePath));
    Next = DataStart + (size - DataStart) / 8 * 8;
  }
  // True once a frame above the threshold has been written.
  bool HeardSince(float threshold) {
    std::ifstream in(CapturePath, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(Next));
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
      Next += sizeof frame;
      if (std::fabs(frame[0]) > threshold || std::fabs(frame[1]) > threshold) return true;
    }
    return false;
  }
};

void BM_PlayEffectToFirstAudibleSample(benchmark::State& state) {
  OutputTail tail;
  if (!tail.Open()) {
    state.SkipWithError("no wave output");
    return;
  }
  double longest = 0.0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last shot has died away
    tail.SkipToEnd();
    const auto start = Clock::now();
    mAudio::PlayEffect(1, 0.0f, 1.0f, 1.0f);
    while (!tail.HeardSince(0.001f)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    longest = std::max(longest, seconds);
  }
  state.counters["longest_ms"] = 1000.0 * longest;
}
BENCHMARK(BM_PlayEffectToFirstAudibleSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);

// The CPU time (ns) that the named threads of this process have used, from the scheduler.
std::uint64_t ThreadCpu(const std::string& name) {
  std::uint64_t total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string taskName;
    std::getline(comm, taskName);
    if (!name.empty() && taskName != name) continue;
    std::ifstream stat(task.path() / "schedstat");
    std::uint64_t ns = 0;
    stat >> ns;
    total += ns;
  }
  return total;
}

void BM_FeederCpuWhileThemePlays(benchmark::State& state) {
  mAudio::PlayMusic(0, 0.0f, 0.5f, 1.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double feederShare = 0.0;
  double processShare = 0.0;
  for (auto _ : state) {
    const std::uint64_t feeder = ThreadCpu("sound-feeder");
    const std::uint64_t process = ThreadCpu("");
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    feederShare += static_cast<double>(ThreadCpu("sound-feeder") - feeder) / wall;
    processShare += static_cast<double>(ThreadCpu("") - process) / wall;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["feeder_cpu_percent"] = 100.0 * feederShare / n;
  state.counters["all_threads_cpu_percent"] = 100.0 * processShare / n;
}
BENCHMARK(BM_FeederCpuWhileThemePlays)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Folder = soundtest::MakeTempFolder();
  if (Folder.empty()) return 1;
  CapturePath = Folder + "/mix.wav";
  soundtest::UseWaveWriter(Folder, CapturePath);
  SoundFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  bool gameFiles = true;
  for (const SoundFile& f : GameSounds) {
    gameFiles = gameFiles && std::filesystem::exists(SoundFolder + "/" + f.Name);
  }
  if (!gameFiles) {
    SoundFolder = Folder;
    for (const SoundFile& f : GameSounds) {
      if (!soundtest::WriteTone(Folder + "/" + f.Name, f.Frequency, f.Seconds, 44100, f.Channels)) {
        std::fprintf(stderr, "cannot write %s\n", f.Name);
        return 1;
      }
    }
  }
  std::printf("sounds from %s\n", gameFiles ? "the game's data files" : "stand-ins");
  mAudio::InitAudio();
  LoadGameSounds();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  mAudio::ShutdownAudio();
  std::filesystem::remove_all(Folder);
  return 0;
}
