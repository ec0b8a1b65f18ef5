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

bool Report(bool ok, const std::string& path, const std::string& why) {
  if (!ok) std::fprintf(stderr, "vexmoor-makedata: cannot write %s: %s\n", path.c_str(), why.c_str());
  return ok;
}

bool WritePicture(const std::string& path, const tRaster::Image& image) {
  return Report(tGfxWrite::WriteGfx(path, image.Width, image.Height, image.Pixels), path, "the write failed");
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
    themeOk = tSoundFile::WriteMp3(theme, tSounds::MakeTheme());
    if (!themeOk) themeError = tSoundFile::LastError();
  });
  bool ok = WritePicture(folder + "title.gfx", tPictures::MakeTitle(font));
  ok = WritePicture(folder + "aliens.gfx", tPictures::MakeAliens()) && ok;
  for (const tSounds::Effect& effect : tSounds::Effects) {
    std::string path = folder + effect.File;
    ok = Report(tSoundFile::WriteWav16(path, tSounds::MakeEffect(effect)), path, tSoundFile::LastError()) && ok;
  }
  music.join();
  ok = Report(themeOk, theme, themeError) && ok;
  return ok ? 0 : 1;
}
