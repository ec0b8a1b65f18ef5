// What the Windows sound tests share on the build machine's side: programs run under Wine, and a
// recording of the PulseAudio null sink that Wine plays into (see sound_env.sh).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace winesound {

// Starts a program with standard input from /dev/null and its output into out; -1 if it
// cannot be started.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out);
// Its exit status, 128 when a signal ended it.
int Wait(pid_t pid);
// A program with a buffer towards the sound daemon deep enough, and a priority high enough, that
// a busy machine does not drop a block of its output; a Windows one under Wine.
pid_t SpawnPlayer(const std::vector<std::string>& args, const std::string& out);
pid_t SpawnUnderWine(const std::vector<std::string>& args, const std::string& out);

std::string Slurp(const std::string& path);

// A PulseAudio daemon with one null sink, "vexmoor", kept running by a player of silence, in
// folder, at a socket that stays the same from one start to the next. Made, it points this
// process and the programs it starts at that socket; destroyed, it kills the daemon and points
// them back where they pointed before.
class SoundServer {
 public:
  explicit SoundServer(const std::string& folder);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  // Returns once the daemon answers; false if it does not within 10 s.
  bool Start();
  // As a crash would end it: at once, with nothing said to its clients.
  void Kill();

 private:
  std::string Folder;
  std::string Socket;
  std::vector<std::pair<std::string, std::string>> Saved;  // the variables as they were
  pid_t Daemon = -1;
  pid_t Silence = -1;
};

// Records the sink into a WAV file from the moment the recorder delivers its first samples.
class SinkRecording {
 public:
  explicit SinkRecording(const std::string& path);
  ~SinkRecording();
  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;
  // Seconds of recording so far, by the recording's own clock.
  double Seconds() const;
  // The wall-clock time (ms since the epoch) of its first frame, as near as the file's growth
  // tells: late by the recorder's own delay, some tens of milliseconds.
  double StartedAt() const { return Started; }
  // Ends it with its last buffer written.
  void Stop();

 private:
  std::string Path;
  pid_t Recorder = -1;
  double Started = 0.0;
};

}  // namespace winesound
