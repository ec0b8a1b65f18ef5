// vexmoor-makeicons: writes the desktop icons as an icon theme's folders, hicolor/SIDExSIDE/apps/
// vexmoor.png for each size and hicolor/scalable/apps/vexmoor.svg, or the same icon as one Windows
// icon file for the game's resources. The build runs it; the same bytes on every run.
//   vexmoor-makeicons OUTPUT-FOLDER
//   vexmoor-makeicons --windows OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  std::filesystem::create_directories(AppsFolder(root, size), error);
  const std::string path = (AppsFolder(root, size) / "vexmoor.png").string();
  const tRaster::Image icon = tPictures::MakeIcon(side);
  if (error || !stbi_write_png(path.c_str(), icon.Width, icon.Height, BytesPerPixel,
                               icon.Pixels.data(), icon.Width * BytesPerPixel))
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

// Little-endian fields, as the icon file and its bitmaps store them.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xffffu);
  Put16(out, value >> 16);
}

void AppendPng(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// One image of the icon file. The largest is a PNG, as Windows takes it at 256 pixels; the others
// are the classic bitmap: a header, BGRA rows from the bottom up, then the mask of clear pixels
// at one bit a pixel, each row padded to 4 bytes.
std::vector<std::uint8_t> IconImage(int side) {
  const tRaster::Image icon = tPictures::MakeIcon(side);
  std::vector<std::uint8_t> out;
  if (side >= tPictures::WindowsPngSide) {
    stbi_write_png_to_func(AppendPng, &out, icon.Width, icon.Height, BytesPerPixel,
                           icon.Pixels.data(), icon.Width * BytesPerPixel);
    return out;
  }
  constexpr std::uint32_t HeaderBytes = 40;
  constexpr unsigned BitsPerPixel = 32;
  const auto width = static_cast<std::uint32_t>(side);
  Put32(out, HeaderBytes);
  Put32(out, width);
  Put32(out, 2 * width);  // the colours and the mask, one above the other
  Put16(out, 1);          // planes
  Put16(out, BitsPerPixel);
  for (int field = 0; field < 6; ++field)
    Put32(out, 0);  // no compression, sizes and palette left to the reader
  for (int y = side - 1; y >= 0; --y)
    for (int x = 0; x < side; ++x) {
      const std::uint8_t* p =
          &icon.Pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) *
                       BytesPerPixel];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  const std::size_t maskRow = (width + 31) / 32 * 4;
  for (int y = side - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (int x = 0; x < side; ++x)
      if (icon.Pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) *
                          BytesPerPixel +
                      3] == 0)
        row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The icon file: its header, a directory entry for each size, and the images in the same order.
bool WriteIco(const std::string& path) {
  constexpr std::uint32_t FileHeaderBytes = 6;
  constexpr std::uint32_t EntryBytes = 16;
  constexpr int Count = sizeof tPictures::WindowsIconSizes / sizeof tPictures::WindowsIconSizes[0];
  std::vector<std::uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, Count);
  std::vector<std::vector<std::uint8_t>> images;
  std::uint32_t offset = FileHeaderBytes + EntryBytes * Count;
  for (int side : tPictures::WindowsIconSizes) {
    images.push_back(IconImage(side));
    const auto stored = static_cast<std::uint8_t>(side >= 256 ? 0 : side);  // 0 stands for 256
    out.insert(out.end(), {stored, stored, 0, 0});  // width, height, no palette, reserved
    Put16(out, 1);                                  // planes
    Put16(out, 32);                                 // bits a pixel
    Put32(out, static_cast<std::uint32_t>(images.back().size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images.back().size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) return Fail(path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--windows") return WriteIco(argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexmoor-makeicons OUTPUT-FOLDER | --windows OUTPUT.ico\n");
    return 2;
  }
  bool ok = WriteSvg(argv[1]);
  for (int side : tPictures::IconSizes) ok = WritePng(argv[1], side) && ok;
  return ok ? 0 : 1;
}
