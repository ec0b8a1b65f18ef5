// LoadTexture on a real GL context: the slot each file leaves, and the texture GL holds for it.
// Uses the game's own file-existence test.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/mGL.h"
#include "tests/graphics/GLWindow.h"
#include "tests/graphics/GfxFiles.h"

namespace {

using gfxtest::Bytes;
using gfxtest::GfxFile;
using gfxtest::Gradient;

constexpr int Slot = 5;
constexpr int Neighbour = 6;  // never loaded: it must stay empty throughout

// The vector starts as 0xEE, so texels GL never wrote do not pass for the zeros that a file cut
// short is expected to give. The size asked for must be that of level 0: glGetTexImage writes the
// whole level, however long the vector is. The texture is left bound.
Bytes TexImage(int id, int width, int height) {
  Bytes pixels(static_cast<std::size_t>(width) * height * 4, 0xEE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Answers for whichever texture is bound to GL_TEXTURE_2D at the moment, so the tests call it
// straight after LoadTexture, which is expected to leave the new texture bound.
int TexParameter(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

// The count runs from the start of the file, header included, and must not be larger than the
// file.
Bytes CutAfter(const Bytes& file, std::size_t kept) {
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kept));
}

Bytes Padded(Bytes pixels, std::size_t size) {
  pixels.resize(size, 0);
  return pixels;
}

struct Row {
  const char* Name;
  Bytes File;  // empty with Missing: no file at all
  bool Missing;
  bool Loads;  // false: the slot must keep what it held
  int Width;
  int Height;
  Bytes Texels;  // what GL must hold when it loads
};

TEST(TextureSlots, EachFileLeavesItsSlot) {
  glwindow::Open();
  const Bytes good = GfxFile(4, 2, Gradient(4, 2));
  const Bytes squarePixels = Gradient(8, 8);
  const Bytes square = GfxFile(8, 8, squarePixels);
  Bytes upper = good;
  upper[0] = 'G', upper[1] = 'X';
  Bytes wrongByte = good;
  wrongByte[2] = '4';

  // The order matters, because each row starts from the slot the row before it left. The good load
  // comes first so that the six refusals after it have a size and a name to keep. The picture cut
  // short keeps 8 header bytes and 42 pixel bytes, which is ten whole texels and half of the
  // eleventh; the other 214 of its 256 bytes must read as zero.
  const Row rows[] = {
      {"first good load", good, false, true, 4, 2, Gradient(4, 2)},
      {"missing file", {}, true, false, 0, 0, {}},
      {"wrong magic byte", wrongByte, false, false, 0, 0, {}},
      {"magic in capitals", upper, false, false, 0, 0, {}},
      {"three bytes", {'g', 'x', '3'}, false, false, 0, 0, {}},
      {"width 0", GfxFile(0, 2, Gradient(4, 2)), false, false, 0, 0, {}},
      {"height negative", GfxFile(4, -2, Gradient(4, 2)), false, false, 0, 0, {}},
      {"another file after a refusal", square, false, true, 8, 8, squarePixels},
      {"pixel area cut short", CutAfter(square, 8 + 4 * 10 + 2), false, true, 8, 8,
       Padded(Bytes(squarePixels.begin(), squarePixels.begin() + 42), 256)},
      {"trailing bytes",
       [&] {
         Bytes b = good;
         // Bytes past the 4 by 2 pixel area must neither stop the load nor reach the texture, so
         // the expected texels are the plain gradient.
         b.insert(b.end(), 50, 0x77);
         return b;
       }(),
       false, true, 4, 2, Gradient(4, 2)},
      {"same file again", good, false, true, 4, 2, Gradient(4, 2)},
  };

  std::set<int> names;  // every texture name handed out so far
  int row = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // A number for each row keeps the missing file's path apart from the files that earlier rows
    // wrote.
    const std::string name = "slot-" + std::to_string(row++) + ".gfx";
    const std::string path =
        r.Missing ? gfxtest::ScratchFolder() + "/" + name : gfxtest::WriteScratch(name, r.File);
    // Copied by value, since a successful load overwrites the slot.
    const mGL::TextureInfo before = mGL::Textures[Slot];

    mGL::LoadTexture(path, Slot, GL_LINEAR);

    const mGL::TextureInfo after = mGL::Textures[Slot];
    EXPECT_EQ(mGL::Textures[Neighbour].TextureId, 0);
    if (!r.Loads) {
      EXPECT_EQ(after.Width, before.Width);
      EXPECT_EQ(after.Height, before.Height);
      EXPECT_EQ(after.TextureId, before.TextureId);
      continue;
    }
    EXPECT_EQ(after.Width, r.Width);
    EXPECT_EQ(after.Height, r.Height);
    // Nothing below makes sense without a name: 0 is GL's default texture, and the parameters
    // would be read from that.
    ASSERT_NE(after.TextureId, 0);
    // A new name every time; the names before it stay textures, none is reused.
    EXPECT_TRUE(names.insert(after.TextureId).second);
    for (int given : names) EXPECT_TRUE(glIsTexture(static_cast<GLuint>(given)));
    // The binding and the parameters are read before TexImage, which binds the texture itself and
    // would hide a load that left another one bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, after.TextureId) << "the new texture is left bound";
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(TexImage(after.TextureId, r.Width, r.Height), r.Texels);
  }
}

TEST(TextureSlots, FilterIsTheCallersAndOutOfRangeSlotsAreIgnored) {
  glwindow::Open();
  const std::string path = gfxtest::WriteScratch("nearest.gfx", GfxFile(2, 2, Gradient(2, 2)));
  // 255 is the highest slot tried that must load; 256 and -1 below lie just beyond the two ends of
  // the range.
  mGL::LoadTexture(path, 255, GL_NEAREST);
  ASSERT_NE(mGL::Textures[255].TextureId, 0);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);

  const auto table = mGL::Textures;
  mGL::LoadTexture(path, 256, GL_NEAREST);
  mGL::LoadTexture(path, -1, GL_NEAREST);
  for (int slot = 0; slot < mGL::TextureCapacity; ++slot) {
    EXPECT_EQ(mGL::Textures[slot].TextureId, table[slot].TextureId);
  }
}

}  // namespace
