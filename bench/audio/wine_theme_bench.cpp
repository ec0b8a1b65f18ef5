// The game's theme over a whole loop through a plain XAudio2 player under Wine, with the whole
// theme decoded into one buffer and no sound library: the silences that Wine's own output makes,
// beside which tests/wine_sound judges the library's. Prints the figures; run by
// bench/wine_theme.sh, which gives it the sound daemon and the Wine prefix.
// Usage: wine_theme_bench PLAYER.exe THEME.mp3 FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/sound_files.h"
#include "tests/wine_sound/SinkRecorder.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wine_theme_bench PLAYER.exe THEME.mp3 FOLDER\n");
    return 2;
  }
  const std::string player = argv[1], folder = argv[3], theme = folder + "/theme.mp3";
  std::filesystem::copy(argv[2], theme, std::filesystem::copy_options::overwrite_existing);
  const std::string capture = folder + "/plain-theme.capture.wav",
                    log = folder + "/plain-theme.log";
  int status = 0;
  {
    winesound::SinkRecording recording(capture);
    status =
        winesound::Wait(winesound::SpawnUnderWine({player, "plain-theme", "Z:" + folder}, log));
    recording.Stop();
  }
  if (status != 0) {
    std::fprintf(stderr, "the player ended with status %d:\n%s", status,
                 winesound::Slurp(log).c_str());
    return 1;
  }
  constexpr float Loud = 0.01f;
  const soundtest::Steadiness s = soundtest::MeasureSteadiness(soundtest::ReadCapture(capture),
                                                               soundtest::ReadSound(theme), Loud);
  std::printf("plain-theme: %s\n", soundtest::Describe(s).c_str());
  return s.Found ? 0 : 1;
}
