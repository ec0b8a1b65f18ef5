// The sound library's libFuzzer target: each input is written to a file, loaded as a sample and
// as a looping stream, and each is played, turned and fed. OpenAL Soft mixes into its null
// output, so no device is needed; the system is started once for the whole run.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sound.h"
#include "platform/sound_backend.h"

namespace {

std::string Folder;
std::string SoundPath;
std::string ConfPath;
snd::FMOD_SYSTEM System{};

void Play(snd::FMOD_SOUND sound, float pitch) {
  snd::FMOD_CHANNEL channel{};
  if (snd::FMOD_System_PlaySound(System, snd::FMOD_CHANNEL_FREE, sound, 1, &channel) !=
      snd::FMOD_OK) {
    return;
  }
  float frequency = 0.0f;
  snd::FMOD_Channel_SetPan(channel, -0.5f);
  snd::FMOD_Channel_SetVolume(channel, 0.5f);
  snd::FMOD_Channel_GetFrequency(channel, &frequency);
  snd::FMOD_Channel_SetFrequency(channel, frequency * pitch);
  snd::FMOD_Channel_SetPaused(channel, 0);
  snd::FMOD_System_Update(System);
}

// Closes the system as the game does, so that the device is not left open when the run ends,
// and leaves nothing behind.
void CloseAtExit() {
  snd::FMOD_System_Close(System);
  snd::FMOD_System_Release(System);
  unlink(SoundPath.c_str());
  unlink(ConfPath.c_str());
  rmdir(Folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input is a file written and read again: in the run's own folder when it has one,
  // else in memory where the machine allows.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/dev/shm") + "/sound-fuzz-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    pattern = "/tmp/vexmoor-sound-fuzz-XXXXXX";
    made = mkdtemp(pattern.data());
  }
  if (made == nullptr) return 1;
  Folder = made;
  SoundPath = Folder + "/sound";
  ConfPath = Folder + "/alsoft.conf";
  std::FILE* out = std::fopen(ConfPath.c_str(), "w");
  if (out == nullptr) return 1;
  std::fputs("[general]\ndrivers = null\n", out);
  std::fclose(out);
  setenv("ALSOFT_CONF", ConfPath.c_str(), 1);
  snd::FMOD_System_Create(&System);
  snd::FMOD_System_SetSpeakerMode(System, snd::FMOD_SPEAKERMODE_STEREO);
  if (snd::FMOD_System_Init(System, snd::MaxSystemChannels, snd::FMOD_INIT_NORMAL, nullptr) !=
      snd::FMOD_OK) {
    std::fprintf(stderr, "the sound system did not start\n");
    std::abort();
  }
  std::atexit(CloseAtExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(SoundPath.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  // The last byte picks the pitch, from a sixteenth to sixteen times the sound's own.
  const float pitch = size > 0 ? static_cast<float>(data[size - 1] + 1) / 16.0f : 1.0f;

  snd::FMOD_SOUND sample{};
  if (snd::FMOD_System_CreateSound(System, SoundPath.c_str(), snd::FMOD_DEFAULT, nullptr,
                                   &sample) == snd::FMOD_OK) {
    snd::FMOD_Sound_SetMode(sample, snd::FMOD_LOOP_OFF);
    Play(sample, pitch);
  }
  snd::FMOD_SOUND stream{};
  if (snd::FMOD_System_CreateStream(System, SoundPath.c_str(), snd::FMOD_DEFAULT, nullptr,
                                    &stream) == snd::FMOD_OK) {
    snd::FMOD_Sound_SetMode(stream, snd::FMOD_LOOP_NORMAL);
    // Twice: each play rewinds it and queues its buffers afresh, across its end as it loops.
    Play(stream, pitch);
    snd::core::FeedStreams();
    Play(stream, 1.0f / pitch);
    snd::core::FeedStreams();
  }
  if (sample != snd::FMOD_SOUND{}) snd::FMOD_Sound_Release(sample);
  if (stream != snd::FMOD_SOUND{}) snd::FMOD_Sound_Release(stream);
  return 0;
}
