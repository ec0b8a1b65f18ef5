// vexmoor-makedata: writes the game's eight data files into a folder. The build runs it to put them
// beside the game; the same inputs give the same bytes on every run.
//   vexmoor-makedata OUTPUT-FOLDER FONT-FILE
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/GfxWrite.h"
#include "tools/Pictures.h"
#include "tools/Sounds.h"

namespace {

// Each file is written under a passing name and renamed when whole, so a run that fails or is
// stopped never leaves a half-written file that the build would take as up to date.
std::string Passing(const std::string& path) { return path + ".part"; }

bool Settle(const std::string& path, bool written, const std::string& why) {
  std::error_code ignored;
  if (written) {
    std::filesystem::rename(Passing(path), path, ignored);
    if (!ignored) return true;
  }
  std::filesystem::remove(Passing(path), ignored);
  std::filesystem::remove(path, ignored);
  std::fprintf(stderr, "vexmoor-makedata: cannot write %s: %s\n", path.c_str(),
               written ? "cannot rename it" : why.c_str());
  return false;
}

bool WritePicture(const std::string& path, const tRaster::Image& image) {
  return Settle(path, tGfxWrite::WriteGfx(Passing(path), image.Width, image.Height, image.Pixels),
                "the write failed");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexmoor-makedata OUTPUT-FOLDER FONT-FILE\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::error_code error;
  if (!std::filesystem::is_directory(argv[1], error)) {
    std::fprintf(stderr, "vexmoor-makedata: no folder %s to write into\n", argv[1]);
    return 1;
  }
  tRaster::Font font;
  if (!tRaster::LoadFont(argv[2], font)) {
    std::fprintf(stderr, "vexmoor-makedata: cannot read the font %s\n", argv[2]);
    return 1;
  }
  // The theme takes longest to make and encode, so it is made beside everything else.
  std::string theme = folder + "theme.mp3";
  bool themeOk = false;
  std::string themeError;
  std::thread music([&] {
    themeOk = tSoundFile::WriteMp3(Passing(theme), tSounds::MakeTheme());
    if (!themeOk) themeError = tSoundFile::LastError();
  });
  bool ok = WritePicture(folder + "title.gfx", tPictures::MakeTitle(font));
  ok = WritePicture(folder + "aliens.gfx", tPictures::MakeAliens()) && ok;
  for (const tSounds::Effect& effect : tSounds::Effects) {
    std::string path = folder + effect.File;
    bool written = tSoundFile::WriteWav16(Passing(path), tSounds::MakeEffect(effect));
    ok = Settle(path, written, tSoundFile::LastError()) && ok;
  }
  music.join();
  ok = Settle(theme, themeOk, themeError) && ok;
  return ok ? 0 : 1;
}
