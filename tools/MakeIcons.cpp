// vexmoor-makeicons: writes the desktop icons as an icon theme's folders, hicolor/SIDExSIDE/apps/
// vexmoor.png for each size and hicolor/scalable/apps/vexmoor.svg. The build runs it for the
// install; the same bytes on every run.
//   vexmoor-makeicons OUTPUT-FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image_write.h>

#include "tools/Pictures.h"

namespace {

constexpr int BytesPerPixel = 4;

bool Fail(const std::string& path) {
  std::fprintf(stderr, "vexmoor-makeicons: cannot write %s\n", path.c_str());
  return false;
}

std::filesystem::path AppsFolder(const std::string& root, const std::string& size) {
  return std::filesystem::path(root) / "hicolor" / size / "apps";
}

bool WritePng(const std::string& root, int side) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  std::error_code error;
  // A folder that already exists is no error here, so the tool can be run again over its own
  // output.
  std::filesystem::create_directories(AppsFolder(root, size), error);
  const std::string path = (AppsFolder(root, size) / "vexmoor.png").string();
  const tRaster::Image icon = tPictures::MakeIcon(side);
  // The error is tested first, so no write is tried when the folder could not be made. The last
  // argument is the row stride: rows lie end to end without padding.
  if (error || !stbi_write_png(path.c_str(), icon.Width, icon.Height, BytesPerPixel, icon.Pixels.data(),
                               icon.Width * BytesPerPixel))
    return Fail(path);
  return true;
}

bool WriteSvg(const std::string& root) {
  std::error_code error;
  std::filesystem::create_directories(AppsFolder(root, "scalable"), error);
  const std::string path = (AppsFolder(root, "scalable") / "vexmoor.svg").string();
  std::ofstream out(path, std::ios::binary);
  out << tPictures::IconSvg();
  // Closing pushes the buffered text to disk and marks the stream failed if that goes wrong, so
  // the test of out has to come after it.
  out.close();
  if (error || !out) return Fail(path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexmoor-makeicons OUTPUT-FOLDER\n");
    return 2;
  }
  bool ok = WriteSvg(argv[1]);
  // The call stands to the left of && so that one failed size does not stop the remaining sizes
  // from being written.
  for (int side : tPictures::IconSizes) ok = WritePng(argv[1], side) && ok;
  return ok ? 0 : 1;
}
