// Spawning under Wine and recording the null sink with parec, for the Windows sound tests.
#include "tests/wine_sound/SinkRecorder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

SoundServer::SoundServer(const std::string& folder) : Folder(folder) {
  const std::string runtime = folder + "/runtime";
  std::filesystem::create_directories(runtime + "/pulse");
  std::filesystem::create_directories(folder + "/pulse-state");
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  Socket = runtime + "/pulse/native";
  const std::pair<const char*, std::string> set[] = {{"XDG_RUNTIME_DIR", runtime},
                                                     {"PULSE_RUNTIME_PATH", runtime + "/pulse"},
                                                     {"PULSE_STATE_PATH", folder + "/pulse-state"},
                                                     {"PULSE_COOKIE", folder + "/pulse-cookie"},
                                                     {"PULSE_SERVER", "unix:" + Socket}};
  for (const auto& [name, value] : set) {
    const char* was = std::getenv(name);
    Saved.emplace_back(name, was == nullptr ? std::string() : std::string(was));
    setenv(name, value.c_str(), 1);
  }
}

SoundServer::~SoundServer() {
  Kill();
  for (const auto& [name, value] : Saved) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
}

bool SoundServer::Start() {
  Daemon = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                  "--system=no", "--disallow-exit", "--log-target=file:" + Folder + "/pulse.log",
                  "--load=module-null-sink sink_name=vexmoor rate=44100 channels=2",
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket},
                 Folder + "/pulse.out");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Wait(Spawn({"pactl", "info"}, "/dev/null")) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // An idle null sink gives its monitor nothing, and a recording would skip the quiet time.
  Silence = Spawn({"pacat", "--playback", "-d", "vexmoor", "--latency-msec=20", "--raw",
                   "--format=s16le", "--rate=44100", "--channels=2", "/dev/zero"},
                  "/dev/null");
  return Daemon > 0 && Silence > 0;
}

void SoundServer::Kill() {
  for (pid_t* pid : {&Daemon, &Silence}) {
    if (*pid <= 0) continue;
    kill(*pid, SIGKILL);
    Wait(*pid);
    *pid = -1;
  }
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
