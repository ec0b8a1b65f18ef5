// Spawning under Wine and recording the null sink with parec, for the Windows sound tests.
#include "tests/wine_sound/SinkRecorder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace winesound {
namespace {

constexpr double BytesPerSecond = 44100.0 * 4;  // 16-bit stereo at 44.1 kHz
constexpr std::uintmax_t HeaderBytes = 44;

std::uintmax_t FileBytes(const std::string& path) {
  std::error_code missing;
  const std::uintmax_t bytes = std::filesystem::file_size(path, missing);
  return missing ? 0 : bytes;
}

double WallMilliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Windows runs its audio threads ahead of everything else; here the player gets a head start on
// the machine's other work where it may (as root), or runs as it is.
pid_t SpawnPlayer(const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> line = {"nice", "-n", "-10", "env", "PULSE_LATENCY_MSEC=60"};
  line.insert(line.end(), args.begin(), args.end());
  return Spawn(line, out);
}

pid_t SpawnUnderWine(const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> line = {"wine"};
  line.insert(line.end(), args.begin(), args.end());
  return SpawnPlayer(line, out);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SinkRecording::SinkRecording(const std::string& path) : Path(path) {
  Recorder = Spawn({"parec", "-d", "vexmoor.monitor", "--latency-msec=20", "--file-format=wav",
                    "--format=s16le", "--rate=44100", "--channels=2", path},
                   path + ".log");
  // The recorder can take a second to deliver its first samples: wait for a tenth of a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Seconds() < 0.1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The file grows a block at a time: the moment just after a block is written tells best.
  Started = WallMilliseconds() - Seconds() * 1000.0;
  for (int look = 0; look < 100; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Started = std::min(Started, WallMilliseconds() - Seconds() * 1000.0);
  }
}

SinkRecording::~SinkRecording() { Stop(); }

double SinkRecording::Seconds() const {
  const std::uintmax_t bytes = FileBytes(Path);
  return bytes > HeaderBytes ? static_cast<double>(bytes - HeaderBytes) / BytesPerSecond : 0.0;
}

// SIGINT: a plain kill would lose the recorder's last buffer.
void SinkRecording::Stop() {
  if (Recorder <= 0) return;
  kill(Recorder, SIGINT);
  Wait(Recorder);
  Recorder = -1;
}

}  // namespace winesound
