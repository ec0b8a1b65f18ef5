// vexmoor-gfx run as an artist runs it: PNG to GFX and back without losing a bit, and a plain
// refusal, with no output left behind, for anything it cannot convert.
#include <gtest/gtest.h>

#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

#include "graphics/GfxFile.h"
#include "tests/data/Scratch.h"

namespace {

// An odd-sized picture with every channel varying, alpha included.
std::vector<std::uint8_t> Pattern(int width, int height) {
  std::vector<std::uint8_t> pixels(4 * static_cast<size_t>(width) * height);
  // The seed is fixed so that every run tests the same picture, and it must not be 0, since
  // xorshift maps 0 to 0 and the picture would come out blank.
  std::uint32_t x = 0x12345678u;
  for (std::uint8_t& p : pixels) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // The top byte of the 32-bit state becomes the channel value, one step of the generator for
    // each channel.
    p = static_cast<std::uint8_t>(x >> 24);
  }
  return pixels;
}

std::vector<std::uint8_t> DecodePng(const std::string& path, int& width, int& height) {
  int channels = 0;
  // The final 4 makes stb expand any PNG to RGBA; channels receives the file's own count, which is
  // not used here.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  // A failed decode gives an empty vector, which cannot equal the pixels of a real picture.
  if (!data) return {};
  std::vector<std::uint8_t> pixels(data, data + 4 * static_cast<size_t>(width) * height);
  stbi_image_free(data);
  return pixels;
}

TEST(GfxTool, RoundTripsPngToGfxToPngExactly) {
  tScratch::Folder folder;
  // The sides are odd and unequal, so swapped dimensions or padded rows would show up.
  constexpr int Width = 37, Height = 23;
  std::vector<std::uint8_t> pixels = Pattern(Width, Height);
  std::string png = folder.Path + "/in.png", gfx = folder.Path + "/mid.gfx",
              back = folder.Path + "/out.png";
  ASSERT_TRUE(stbi_write_png(png.c_str(), Width, Height, 4, pixels.data(), Width * 4));

  tScratch::Run there = tScratch::RunTool(VEXMOOR_GFX_TOOL, {png, gfx}, folder);
  ASSERT_EQ(there.Status, 0) << there.Errors;
  mGL::GfxImage image{};
  // Reading the middle file with the game's own reader matters: two opposite mistakes in the
  // tool's two directions would cancel out in the round trip alone.
  ASSERT_TRUE(mGL::ReadGfx(gfx, image));
  EXPECT_EQ(image.Width, Width);
  EXPECT_EQ(image.Height, Height);
  // The form of std::equal with four iterators compares lengths as well, so missing or extra pixel
  // bytes fail too.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.Pixels.begin(), image.Pixels.end()));
  // An 8-byte header, then 4 bytes a pixel with no padding: 37 x 23 gives 3404, so the file is
  // 3412 bytes.
  EXPECT_EQ(tScratch::ReadBytes(gfx).size(), 8u + pixels.size());

  tScratch::Run home = tScratch::RunTool(VEXMOOR_GFX_TOOL, {gfx, back}, folder);
  ASSERT_EQ(home.Status, 0) << home.Errors;
  int width = 0, height = 0;
  // This call also fills width and height, so the two checks below have to come after it.
  EXPECT_EQ(DecodePng(back, width, height), pixels);
  EXPECT_EQ(width, Width);
  EXPECT_EQ(height, Height);
}

TEST(GfxTool, GivesAPictureWithoutAlphaFullCover) {
  tScratch::Folder folder;
  // One channel, 3 pixels by 2, running from black to white.
  const std::uint8_t grey[6] = {0, 40, 80, 120, 160, 255};
  std::string png = folder.Path + "/grey.png", gfx = folder.Path + "/grey.gfx";
  ASSERT_TRUE(stbi_write_png(png.c_str(), 3, 2, 1, grey, 3));
  ASSERT_EQ(tScratch::RunTool(VEXMOOR_GFX_TOOL, {png, gfx}, folder).Status, 0);
  mGL::GfxImage image{};
  ASSERT_TRUE(mGL::ReadGfx(gfx, image));
  // Grey sample i spreads over the four bytes from 4 * i: sample 1, which is 40, is expected at
  // bytes 4 and 6, with 255 as the alpha at byte 7.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(image.Pixels[4 * i], grey[i]);
    EXPECT_EQ(image.Pixels[4 * i + 2], grey[i]);
    EXPECT_EQ(image.Pixels[4 * i + 3], 255);
  }
}

TEST(GfxTool, RefusesBadInputWithAMessage) {
  tScratch::Folder folder;
  // Writes the bytes and returns the full path, so the table below can create its input files
  // while it is being initialised.
  auto file = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
    tScratch::WriteBytes(folder.Path + "/" + name, bytes);
    return folder.Path + "/" + name;
  };
  std::string goodPng = folder.Path + "/good.png";
  std::vector<std::uint8_t> pixels = Pattern(4, 4);
  ASSERT_TRUE(stbi_write_png(goodPng.c_str(), 4, 4, 4, pixels.data(), 16));
  std::vector<std::uint8_t> png = tScratch::ReadBytes(goodPng);
  // The first half still begins with a valid PNG signature, so the refusal has to come from the
  // missing data and not from the file's type.
  std::vector<std::uint8_t> cutPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // The magic, then width and height as 16-bit numbers, low byte first: 2 x 2 here.
  const std::vector<std::uint8_t> header = {'g', 'x', '3', '2', 2, 0, 2, 0};
  std::vector<std::uint8_t> whole = header;
  // 2 x 2 pixels at 4 bytes each make 16 bytes after the header; the cut copy below has 23 bytes
  // in place of 24.
  whole.resize(8 + 16, 7);
  std::vector<std::uint8_t> cutGfx(whole.begin(), whole.end() - 1);
  std::string widePng = folder.Path + "/wide.png";
  // 32768 is one more than a signed 16-bit width can hold.
  std::vector<std::uint8_t> row(32768, 128);
  ASSERT_TRUE(stbi_write_png(widePng.c_str(), 32768, 1, 1, row.data(), 32768));

  struct Case {
    const char* What;
    std::string In;
    const char* Out;
    int Status;
  };
  // Status 1 means the input was refused; status 2 is for the last case, where the input is good
  // but the names give no conversion.
  const Case cases[] = {
      {"no such file", folder.Path + "/absent.png", "out.gfx", 1},
      {"text called a PNG", file("text.png", {'h', 'e', 'l', 'l', 'o', '\n'}), "out.gfx", 1},
      {"a PNG cut in half", file("cut.png", cutPng), "out.gfx", 1},
      {"a PNG wider than a GFX can be", widePng, "out.gfx", 1},
      {"an empty GFX", file("empty.gfx", {}), "out.png", 1},
      {"a magic in the wrong case", file("case.gfx", {'G', 'X', '3', '2', 2, 0, 2, 0}), "out.png",
       1},
      {"a width of 0", file("zero.gfx", {'g', 'x', '3', '2', 0, 0, 2, 0}), "out.png", 1},
      {"a negative height", file("negative.gfx", {'g', 'x', '3', '2', 2, 0, 0xFF, 0xFF}), "out.png",
       1},
      {"a pixel area one byte short", file("short.gfx", cutGfx), "out.png", 1},
      {"no direction to convert in", goodPng, "out.bmp", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string out = folder.Path + "/" + c.Out;
    tScratch::Run run = tScratch::RunTool(VEXMOOR_GFX_TOOL, {c.In, out}, folder);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_FALSE(run.Errors.empty());
    // Only a refused input has to be named in the message; the case with status 2 just needs some
    // message.
    if (c.Status == 1) {
      EXPECT_NE(run.Errors.find(c.In), std::string::npos) << run.Errors;
    }
    // The cases share two output names in one folder, so a file left by one case would fail the
    // later ones that use its name as well.
    EXPECT_FALSE(tScratch::Exists(out));
  }
  // The whole of that file, by contrast, converts.
  EXPECT_EQ(tScratch::RunTool(VEXMOOR_GFX_TOOL,
                              {file("whole.gfx", whole), folder.Path + "/whole.png"}, folder)
                .Status,
            0);
}

// A whole file of that size is gigabytes: a sparse one holds the header and reads as zeros.
std::string SparseGfx(const tScratch::Folder& folder, const std::string& name, int width,
                      int height) {
  const std::string path = folder.Path + "/" + name;
  // Sizes go in low byte first: 32767 is written as 0xFF, 0x7F.
  tScratch::WriteBytes(
      path, {'g', 'x', '3', '2', static_cast<std::uint8_t>(width & 0xFF),
             static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(height & 0xFF),
             static_cast<std::uint8_t>(height >> 8)});
  // Growing the file after the header is written fills the rest with zeros, so its length matches
  // what the header promises and only the picture's size is left to refuse. For 32767 x 32767 that
  // is 4294705156 bytes of pixels.
  std::filesystem::resize_file(path, 8 + mGL::GfxPixelBytes(width, height));
  return path;
}

// stb's PNG writer counts its sizes in int; a picture past what it can take is refused at once,
// from its header, saying why, and no PNG is left behind.
TEST(GfxTool, RefusesAPictureTooLargeForThePngWriterAndSaysSo) {
  tScratch::Folder folder;
  struct Case {
    int Width;
    int Height;
  };
  // 32767 x 16385 is the first height of that width whose rows pass 2^31 bytes; 11586 a side is
  // just past the writer's bound.
  for (const Case& c : {Case{32767, 16385}, Case{11586, 11586}, Case{32767, 32767}}) {
    // This text is also searched for in the tool's message, so its form, such as "32767 x 16385",
    // must match what the tool prints.
    const std::string size = std::to_string(c.Width) + " x " + std::to_string(c.Height);
    SCOPED_TRACE(size);
    const std::string in = SparseGfx(folder, "large.gfx", c.Width, c.Height);
    const std::string out = folder.Path + "/large.png";
    const tScratch::Run run = tScratch::RunTool(VEXMOOR_GFX_TOOL, {in, out}, folder);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find(size + " is too large for the PNG writer"), std::string::npos)
        << run.Errors;
    EXPECT_FALSE(tScratch::Exists(out));
  }
}

}  // namespace
