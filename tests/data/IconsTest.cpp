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
constexpr int White = 200;       // a channel at or above this counts as white
constexpr int Dark = 80;         // the night sky keeps every channel below this
constexpr int MirrorSlack = 2;   // levels that a pixel may differ from its mirror image
constexpr float ShipSpanAtLeast = 0.7f;  // of the side: from the nose to the wing tips

struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;
  const std::uint8_t* At(int x, int y) const {
    return &Rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x))];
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
      if (std::min({p[0], p[1], p[2]}) >= White && p[3] == 255) top = std::min(top, y), bottom = std::max(bottom, y);
      const std::uint8_t* mirror = icon.At(side - 1 - x, y);
      for (int c = 0; c < 4; ++c)
        ASSERT_LE(std::abs(p[c] - mirror[c]), MirrorSlack) << "pixel " << x << "," << y << " channel " << c;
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
  EXPECT_NE(svg.find("points=\"12.00,57.00 32.00,7.00 52.00,57.00 32.00,47.00 12.00,57.00\""), std::string::npos);
}

TEST(IconFiles, AnUnwritableFolderFailsWithAMessage) {
  tScratch::Folder folder;
  tScratch::WriteBytes(folder.Path + "/file", {1});
  tScratch::Run run = tScratch::RunTool(VEXMOOR_MAKEICONS, {folder.Path + "/file"}, folder);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Errors.find("vexmoor-makeicons: cannot write"), std::string::npos) << run.Errors;
}

}  // namespace
