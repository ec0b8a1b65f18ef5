// The real game in a hostile environment: each data file missing in turn, each replaced by
// garbage in turn, any of them replaced by a named pipe, all of them missing, and no working
// sound device. Every case must start, show its title view, play, and end with status 0 on a
// close request: a missing or broken file only leaves its picture or sound out, and nothing is
// said about it, neither by the game nor by the libraries under it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/Views.h"

namespace e2e {
namespace {

constexpr double TitleLikeness = 8;  // mean difference per channel, out of 255
constexpr int GarbageBytes = 4096;

enum class TitleView { Picture, White };

struct Fault {
  std::string Name;
  std::function<void(const std::string& folder)> Prepare;
  TitleView Title;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.Name; }

void Remove(const std::string& folder, const std::string& file) {
  std::filesystem::remove(folder + "/" + file);
}

// A named pipe in the file's place, with no writer: opening it to read would wait for ever.
void Pipe(const std::string& folder, const std::string& file) {
  Remove(folder, file);
  ASSERT_EQ(mkfifo((folder + "/" + file).c_str(), 0600), 0);
}

// Random bytes from a fixed seed, so that a failure can be repeated.
void Garble(const std::string& folder, const std::string& file, unsigned seed) {
  std::mt19937 random(seed);
  std::ofstream out(folder + "/" + file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < GarbageBytes; ++i) out.put(static_cast<char>(random() & 0xFF));
}

// The music garbled a second into it, where the decoder meets the damage as it plays.
void DamageTheme(const std::string& folder) {
  constexpr std::streamoff At = 20000;  // bytes, about 1.2 s into the theme
  constexpr int Length = 3000;          // bytes
  std::mt19937 random(At);
  std::fstream file(folder + "/theme.mp3", std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(At);
  for (int i = 0; i < Length; ++i) file.put(static_cast<char>(random() & 0xFF));
  ASSERT_TRUE(file.good());
}

// An OpenAL Soft configuration whose only driver cannot start: the wave writer aimed into a
// folder that does not exist, or a driver that does not exist at all.
void UnwritableWaveFile(const std::string& folder) {
  std::ofstream(folder + "/alsoft.ini")
      << "[general]\ndrivers = wave\n[wave]\nfile = " << folder << "/no-such-folder/sound.wav\n";
}
void NoSuchDriver(const std::string& folder) {
  std::ofstream(folder + "/alsoft.ini") << "[general]\ndrivers = no-such-driver\n";
}
// ALSA asked for a sound card that no machine has, as on a machine with no sound card at all.
void NoSoundCard(const std::string& folder) {
  std::ofstream(folder + "/alsoft.ini")
      << "[general]\ndrivers = alsa\n[alsa]\ndevice = hw:CARD=VexmoorHasNoSuchCard\n";
}

std::vector<Fault> Faults() {
  std::vector<Fault> faults;
  for (std::size_t i = 0; i < DataFiles.size(); ++i) {
    const std::string file = DataFiles[i];
    const TitleView title = file == "title.gfx" ? TitleView::White : TitleView::Picture;
    faults.push_back({"Missing_" + file, [file](const std::string& f) { Remove(f, file); }, title});
    faults.push_back(
        {"Garbage_" + file,
         [file, i](const std::string& f) { Garble(f, file, static_cast<unsigned>(i + 1)); },
         title});
  }
  // A named pipe that nobody writes to, in place of either picture, the music or an effect.
  for (const std::string file : {"title.gfx", "aliens.gfx", "theme.mp3", "shoot.wav"}) {
    const TitleView title = file == "title.gfx" ? TitleView::White : TitleView::Picture;
    faults.push_back({"Pipe_" + file, [file](const std::string& f) { Pipe(f, file); }, title});
  }
  faults.push_back({"AllMissing",
                    [](const std::string& f) {
                      for (const std::string& file : DataFiles) Remove(f, file);
                    },
                    TitleView::White});
  faults.push_back({"DamagedInside_theme.mp3", DamageTheme, TitleView::Picture});
  faults.push_back({"SoundDeviceCannotOpen", UnwritableWaveFile, TitleView::Picture});
  faults.push_back({"NoSoundDriver", NoSuchDriver, TitleView::Picture});
  faults.push_back({"NoSoundCard", NoSoundCard, TitleView::Picture});
  return faults;
}

class Faulty : public testing::TestWithParam<Fault> {};

TEST_P(Faulty, StartsPlaysAndClosesWithStatusZero) {
  const Fault& fault = GetParam();
  const GameFolder game;
  const std::string& folder = game.Path;
  ASSERT_FALSE(folder.empty());
  const Screenshot picture = ExpectedTitle(folder);
  std::string config = WaveWriterConfig(folder);
  fault.Prepare(folder);

  GameRun run = Start(folder, {{"ALSOFT_CONF", config}});
  ASSERT_TRUE(WaitForWindow(run, 10s)) << "no window";

  const auto titleShown = [&](const Screenshot& shot) {
    return fault.Title == TitleView::White ? IsWhite(shot)
                                           : MeanDifference(shot, picture) < TitleLikeness;
  };
  const Screenshot shot = WaitForPicture(run, 5s, titleShown);
  KeepScreenshot(shot, "title");
  EXPECT_TRUE(titleShown(shot)) << (fault.Title == TitleView::White ? "no white title"
                                                                    : "no title picture");

  // The first game's first step: a shot, thrust and an alien's spawn, each with its sound.
  ClickIntoANewGame(run, 5s);
  EXPECT_TRUE(PlayUntilAShotFlies(run, 5s)) << "no shot flew";
  KeepScreenshot(Grab(run), "game");

  RequestClose(run);
  const Ending ending = WaitForEnd(run, 5s);
  EXPECT_TRUE(ending.Ended) << "still running after the close request";
  EXPECT_FALSE(ending.Signalled) << "ended by signal " << ending.Code;
  EXPECT_EQ(ending.Code, 0);
  for (const std::string& line : Lines(ending.Errors)) ADD_FAILURE() << "said: " << line;
}

INSTANTIATE_TEST_SUITE_P(EachFault, Faulty, testing::ValuesIn(Faults()),
                         [](const testing::TestParamInfo<Fault>& param) {
                           std::string name = param.param.Name;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace e2e
