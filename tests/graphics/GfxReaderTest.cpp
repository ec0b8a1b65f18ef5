// The GFX reader on its own, without GL: which files it accepts and what it makes of them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/GfxFile.h"
#include "tests/graphics/GfxFiles.h"

namespace {

using gfxtest::Bytes;
using gfxtest::GfxFile;
using gfxtest::GfxHeader;
using gfxtest::Gradient;
using gfxtest::WriteScratch;

Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A well-formed 4 x 2 file: the edge case that shows rows and columns.
const Bytes GoodPixels = Gradient(4, 2);
const Bytes GoodFile = GfxFile(4, 2, GoodPixels);

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

struct RefusedCase {
  const char* Name;
  Bytes File;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.Name; }

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

// A refused file leaves the image exactly as it was, pixels and all.
TEST_P(RefusedFile, LeavesTheImageAsItWas) {
  const std::string path = WriteScratch(std::string("refused-") + GetParam().Name, GetParam().File);
  mGL::GfxImage image{};
  ASSERT_TRUE(mGL::ReadGfx(WriteScratch("before.gfx", GoodFile), image));
  const std::uint8_t* pixelsBefore = image.Pixels.data();

  EXPECT_FALSE(mGL::ReadGfx(path, image));
  EXPECT_EQ(image.Width, 4);
  EXPECT_EQ(image.Height, 2);
  EXPECT_EQ(image.Pixels.data(), pixelsBefore);
  EXPECT_EQ(Bytes(image.Pixels.begin(), image.Pixels.end()), GoodPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Gfx, RefusedFile,
    testing::Values(RefusedCase{"magic0", WithByte(GoodFile, 0, 'G')},
                    RefusedCase{"magic1", WithByte(GoodFile, 1, 'y')},
                    RefusedCase{"magic2", WithByte(GoodFile, 2, '6')},
                    RefusedCase{"magic3", WithByte(GoodFile, 3, 0x33)},
                    RefusedCase{"uppercase", Concat({'G', 'X', '3', '2'},
                                                    Bytes(GoodFile.begin() + 4, GoodFile.end()))},
                    RefusedCase{"empty", {}}, RefusedCase{"three", {'g', 'x', '3'}},
                    RefusedCase{"magiconly", {'g', 'x', '3', '2'}},
                    RefusedCase{"halfheader", Bytes(GoodFile.begin(), GoodFile.begin() + 7)},
                    RefusedCase{"width0", GfxFile(0, 2, GoodPixels)},
                    RefusedCase{"height0", GfxFile(4, 0, GoodPixels)},
                    RefusedCase{"widthminus1", GfxFile(-1, 2, GoodPixels)},
                    RefusedCase{"heightlowest", GfxFile(4, -32768, GoodPixels)}),
    [](const testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.Name); });

TEST(GfxReader, MissingFileOrFolderIsRefused) {
  mGL::GfxImage image{};
  EXPECT_FALSE(mGL::ReadGfx(gfxtest::ScratchFolder() + "/no-such-file.gfx", image));
  EXPECT_FALSE(mGL::ReadGfx(gfxtest::ScratchFolder(), image));
  EXPECT_EQ(image.Width, 0);
  EXPECT_TRUE(image.Pixels.empty());
}

struct LoadedCase {
  const char* Name;
  Bytes File;
  int Width;
  int Height;
  Bytes Pixels;
};

void PrintTo(const LoadedCase& c, std::ostream* out) { *out << c.Name; }

class LoadedFile : public testing::TestWithParam<LoadedCase> {};

TEST_P(LoadedFile, GivesItsSizeAndPixels) {
  mGL::GfxImage image{};
  ASSERT_TRUE(
      mGL::ReadGfx(WriteScratch(std::string("loaded-") + GetParam().Name, GetParam().File), image));
  EXPECT_EQ(image.Width, GetParam().Width);
  EXPECT_EQ(image.Height, GetParam().Height);
  EXPECT_EQ(Bytes(image.Pixels.begin(), image.Pixels.end()), GetParam().Pixels);
}

Bytes CutShort(std::size_t kept) {
  Bytes pixels(GoodPixels.begin(), GoodPixels.begin() + static_cast<std::ptrdiff_t>(kept));
  pixels.resize(GoodPixels.size(), 0);
  return pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Gfx, LoadedFile,
    testing::Values(
        LoadedCase{"exact", GoodFile, 4, 2, GoodPixels},
        LoadedCase{"trailing", Concat(GoodFile, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 4, 2, GoodPixels},
        // Cut inside a pixel and right after the header: the rest is transparent black.
        LoadedCase{"cut", Bytes(GoodFile.begin(), GoodFile.begin() + 8 + 13), 4, 2, CutShort(13)},
        LoadedCase{"headeronly", GfxHeader(4, 2), 4, 2, Bytes(32, 0)},
        LoadedCase{"onepixel", GfxFile(1, 1, {9, 8, 7, 6}), 1, 1, {9, 8, 7, 6}}),
    [](const testing::TestParamInfo<LoadedCase>& c) { return std::string(c.param.Name); });

// A refused file does not spoil the next one.
TEST(GfxReader, RefusedFileThenGoodFile) {
  mGL::GfxImage image{};
  EXPECT_FALSE(mGL::ReadGfx(WriteScratch("zero-then.gfx", GfxFile(0, 0, {})), image));
  ASSERT_TRUE(mGL::ReadGfx(WriteScratch("then-good.gfx", GoodFile), image));
  EXPECT_EQ(image.Width, 4);
  EXPECT_EQ(Bytes(image.Pixels.begin(), image.Pixels.end()), GoodPixels);
}

// 4 x 32767 x 32767 needs 33 bits. The buffer is taken lazily from the system, so only the
// few pages the file fills are ever touched.
TEST(GfxReader, LargestSizeIsCountedIn64Bits) {
  mGL::GfxImage image{};
  ASSERT_TRUE(
      mGL::ReadGfx(WriteScratch("largest.gfx", GfxFile(32767, 32767, {1, 2, 3, 4})), image));
  EXPECT_EQ(image.Width, 32767);
  EXPECT_EQ(image.Height, 32767);
  EXPECT_EQ(image.Pixels.size(), 4294705156u);
  EXPECT_EQ(image.Pixels[0], 1);
  EXPECT_EQ(image.Pixels[3], 4);
  EXPECT_EQ(image.Pixels[4], 0);
  EXPECT_EQ(image.Pixels[image.Pixels.size() - 1], 0);
}

// A bound on the pixel area, as the fuzzer gives one: a picture past it is refused before
// anything is allocated, one right at it is read as ever.
TEST(GfxReader, ABoundOnThePixelAreaRefusesOnlyWhatIsPastIt) {
  const std::string path = WriteScratch("bounded.gfx", GoodFile);
  struct Case {
    std::uint64_t Bound;
    bool Read;
  };
  for (const Case& c : {Case{31, false}, Case{32, true}, Case{mGL::GfxLargestPixelBytes, true}}) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    mGL::GfxImage image{};
    EXPECT_EQ(mGL::ReadGfx(file, image, c.Bound), c.Read) << "bound " << c.Bound;
    std::fclose(file);
    EXPECT_EQ(image.Width, c.Read ? 4 : 0) << "bound " << c.Bound;
    if (c.Read) {
      EXPECT_EQ(Bytes(image.Pixels.begin(), image.Pixels.end()), GoodPixels);
    }
  }
}

// The sanitizers reserve far more address space than the limit below and treat a failed
// allocation as fatal, so this runs in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

TEST(GfxReaderDeathTest, BufferThatCannotBeHadRefusesTheFile) {
  if (Sanitized) GTEST_SKIP() << "address-space limits do not work under the sanitizers";
  const std::string large = WriteScratch("nomemory.gfx", GfxFile(32767, 32767, {1, 2, 3, 4}));
  const std::string small = WriteScratch("afterwards.gfx", GoodFile);
  const auto readWithLittleMemory = [&] {
    const rlimit limit{1u << 30, 1u << 30};  // 1 GiB of address space, a quarter of the need
    setrlimit(RLIMIT_AS, &limit);
    mGL::GfxImage image{};
    const bool refused = !mGL::ReadGfx(large, image) && image.Width == 0;
    const bool next = mGL::ReadGfx(small, image) && image.Width == 4;
    std::_Exit(refused && next ? 0 : 1);
  };
  EXPECT_EXIT(readWithLittleMemory(), testing::ExitedWithCode(0), "");
}

}  // namespace
