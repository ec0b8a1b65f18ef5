// vexmoor-makeicons run as the build runs it: an icon theme's folders with an icon at each size
// that shows the ship, white on an opaque rounded square with clear corners, the same bytes on
// every run.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/Scratch.h"

namespace {

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};  // pixels, as the icon theme asks
constexpr int White = 200;               // a channel at or above this counts as white
constexpr int Dark = 80;                 // the night sky keeps every channel below this
constexpr int MirrorSlack = 2;           // levels that a pixel may differ from its mirror image
constexpr float ShipSpanAtLeast = 0.7f;  // of the side: from the nose to the wing tips

struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;
  const std::uint8_t* At(int x, int y) const {
    return &Rgba[4 *
                 (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x))];
  }
};

Picture ReadPng(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.Width, &picture.Height, &channels, 4);
  if (!data) return picture;
  picture.Rgba.assign(data, data + 4 * static_cast<size_t>(picture.Width) * picture.Height);
  stbi_image_free(data);
  return picture;
}

std::string PngPath(const std::string& root, int side) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  return root + "/hicolor/" + size + "/apps/vexmoor.png";
}

std::string SvgPath(const std::string& root) { return root + "/hicolor/scalable/apps/vexmoor.svg"; }

// The tool runs once for the whole suite, into a folder of its own.
class Icons : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<tScratch::Folder>();
    run = tScratch::RunTool(VEXMOOR_MAKEICONS, {folder->Path + "/icons"}, *folder);
  }
  static void TearDownTestSuite() { folder.reset(); }
  static std::string Root() { return folder->Path + "/icons"; }
  static inline std::unique_ptr<tScratch::Folder> folder;
  static inline tScratch::Run run{};
};

TEST_P(Icons, ShowsTheShipWhiteOnARoundedSquareOfSky) {
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const int side = GetParam();
  const Picture icon = ReadPng(PngPath(Root(), side));
  ASSERT_EQ(icon.Width, side);
  ASSERT_EQ(icon.Height, side);

  // The rounded square leaves the corners clear and is opaque and dark beside the ship's wing.
  for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
    EXPECT_EQ(icon.At(x, y)[3], 0) << "corner " << x << "," << y;
  const std::uint8_t* sky = icon.At(side / 8, side / 2);
  EXPECT_EQ(sky[3], 255);
  EXPECT_LT(std::max({sky[0], sky[1], sky[2]}), Dark);

  // The ship: white lines from near the top to near the bottom, mirrored about the middle.
  int top = side, bottom = -1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::uint8_t* p = icon.At(x, y);
      if (std::min({p[0], p[1], p[2]}) >= White && p[3] == 255)
        top = std::min(top, y), bottom = std::max(bottom, y);
      const std::uint8_t* mirror = icon.At(side - 1 - x, y);
      for (int c = 0; c < 4; ++c)
        ASSERT_LE(std::abs(p[c] - mirror[c]), MirrorSlack)
            << "pixel " << x << "," << y << " channel " << c;
    }
  ASSERT_GE(bottom, 0) << "no white pixel";
  EXPECT_GE(static_cast<float>(bottom - top + 1), ShipSpanAtLeast * static_cast<float>(side));
}

INSTANTIATE_TEST_SUITE_P(EachSize, Icons, testing::ValuesIn(Sizes));

TEST(IconFiles, AreTheSameBytesOnEveryRun) {
  tScratch::Folder folder;
  const std::string first = folder.Path + "/first", second = folder.Path + "/second";
  for (const std::string& root : {first, second}) {
    tScratch::Run run = tScratch::RunTool(VEXMOOR_MAKEICONS, {root}, folder);
    ASSERT_EQ(run.Status, 0) << run.Errors;
  }
  std::vector<std::string> files = {SvgPath(first)};
  for (int side : Sizes) files.push_back(PngPath(first, side));
  for (const std::string& file : files) {
    const std::vector<std::uint8_t> bytes = tScratch::ReadBytes(file);
    EXPECT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(bytes, tScratch::ReadBytes(second + file.substr(first.size()))) << file;
  }
}

TEST(IconFiles, TheScalableIconDrawsTheSameOutline) {
  tScratch::Folder folder;
  ASSERT_EQ(tScratch::RunTool(VEXMOOR_MAKEICONS, {folder.Path}, folder).Status, 0);
  const std::vector<std::uint8_t> bytes = tScratch::ReadBytes(SvgPath(folder.Path));
  const std::string svg(bytes.begin(), bytes.end());
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 64.00 64.00\""), std::string::npos);
  // Wing tip, nose, wing tip, notch and back, in the 64-unit square the pictures are drawn on.
  EXPECT_NE(svg.find("points=\"12.00,57.00 32.00,7.00 52.00,57.00 32.00,47.00 12.00,57.00\""),
            std::string::npos);
}

// The Windows icon file, read as Windows reads it: its directory, then each image, a PNG at 256
// pixels and a bitmap with its mask below that. Every size holds the theme's picture of that size.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

Picture DecodeIconImage(const std::vector<std::uint8_t>& image, int side) {
  Picture picture;
  if (image.size() >= 8 && image[0] == 0x89 && image[1] == 'P') {
    int channels = 0;
    unsigned char* data = stbi_load_from_memory(image.data(), static_cast<int>(image.size()),
                                                &picture.Width, &picture.Height, &channels, 4);
    if (data)
      picture.Rgba.assign(data, data + 4 * static_cast<size_t>(picture.Width) * picture.Height);
    stbi_image_free(data);
    return picture;
  }
  if (Field(image, 0, 4) != 40 || static_cast<int>(Field(image, 4, 4)) != side ||
      static_cast<int>(Field(image, 8, 4)) != 2 * side || Field(image, 14, 2) != 32 ||
      Field(image, 16, 4) != 0)
    return picture;
  const std::size_t colours = 40, maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
  const std::size_t mask = colours + 4 * static_cast<std::size_t>(side) * side;
  if (image.size() != mask + maskRow * side) return picture;
  picture.Width = picture.Height = side;
  picture.Rgba.resize(4 * static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::size_t row = static_cast<std::size_t>(side - 1 - y);
      const std::uint8_t* bgra = &image[colours + 4 * (row * side + static_cast<std::size_t>(x))];
      const bool clear =
          image[mask + row * maskRow + static_cast<std::size_t>(x) / 8] & (0x80 >> (x % 8));
      std::uint8_t* to =
          &picture.Rgba[4 * (static_cast<size_t>(y) * side + static_cast<size_t>(x))];
      to[0] = bgra[2], to[1] = bgra[1], to[2] = bgra[0], to[3] = bgra[3];
      // A clear pixel in the mask is one whose alpha is 0, and only such a pixel.
      if (clear != (bgra[3] == 0)) picture.Rgba.clear();
      if (picture.Rgba.empty()) return picture;
    }
  return picture;
}

TEST(IconFiles, TheWindowsIconHoldsTheSamePictureAtTheUsualSizes) {
  tScratch::Folder folder;
  ASSERT_EQ(tScratch::RunTool(VEXMOOR_MAKEICONS, {folder.Path}, folder).Status, 0);
  const tScratch::Run run =
      tScratch::RunTool(VEXMOOR_MAKEICONS, {"--windows", folder.Path + "/vexmoor.ico"}, folder);
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const std::vector<std::uint8_t> ico = tScratch::ReadBytes(folder.Path + "/vexmoor.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Field(ico, 0, 2), 0u);
  EXPECT_EQ(Field(ico, 2, 2), 1u) << "not an icon";
  const int windowsSizes[] = {16, 24, 32, 48, 64, 256};
  ASSERT_EQ(Field(ico, 4, 2), std::size(windowsSizes));
  std::size_t end = 6 + 16 * std::size(windowsSizes);
  for (std::size_t i = 0; i < std::size(windowsSizes); ++i) {
    const int side = windowsSizes[i];
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(static_cast<int>(ico.at(entry)), side % 256) << side;
    EXPECT_EQ(static_cast<int>(ico.at(entry + 1)), side % 256) << side;
    EXPECT_EQ(Field(ico, entry + 6, 2), 32u) << side;
    const std::size_t bytes = Field(ico, entry + 8, 4), offset = Field(ico, entry + 12, 4);
    EXPECT_EQ(offset, end) << "the images are not one after the other";
    ASSERT_LE(offset + bytes, ico.size()) << side;
    end = offset + bytes;
    const std::vector<std::uint8_t> image(ico.begin() + static_cast<long>(offset),
                                          ico.begin() + static_cast<long>(end));
    // Readers older than Windows Vista take bitmaps only: PNG is kept for the 256-pixel image.
    EXPECT_EQ(image.size() >= 4 && image[0] == 0x89 && image[1] == 'P', side == 256) << side;
    const Picture got = DecodeIconImage(image, side);
    const Picture theme = ReadPng(PngPath(folder.Path, side));
    ASSERT_EQ(got.Width, side) << "the image of " << side << " pixels does not read back";
    EXPECT_EQ(got.Rgba, theme.Rgba) << "not the theme's icon at " << side << " pixels";
  }
  EXPECT_EQ(end, ico.size());
}

TEST(IconFiles, AnUnwritableFolderFailsWithAMessage) {
  tScratch::Folder folder;
  tScratch::WriteBytes(folder.Path + "/file", {1});
  tScratch::Run run = tScratch::RunTool(VEXMOOR_MAKEICONS, {folder.Path + "/file"}, folder);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Errors.find("vexmoor-makeicons: cannot write"), std::string::npos) << run.Errors;
}

}  // namespace
