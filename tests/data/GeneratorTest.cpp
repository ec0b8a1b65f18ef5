// The data generator: the same bytes on every run, and plain refusals when it cannot do its work.
#include <gtest/gtest.h>

#include "tests/data/Scratch.h"

namespace {

// Each name is read from both the scratch folder and VEXMOOR_DATA_DIR, so a file outside this list
// is not compared.
const char* const DataFiles[] = {"title.gfx", "aliens.gfx", "theme.mp3",  "shoot.wav",
                                 "kill.wav",  "spawn.wav",  "thrust.wav", "bounce.wav"};

TEST(DataGenerator, WritesTheSameBytesAsTheBuildDid) {
  tScratch::Folder folder;
  tScratch::Run run = tScratch::RunTool(VEXMOOR_MAKEDATA, {folder.Path, VEXMOOR_FONT}, folder);
  ASSERT_EQ(run.Status, 0) << run.Errors;
  for (const char* name : DataFiles) {
    std::vector<std::uint8_t> fresh = tScratch::ReadBytes(folder.Path + "/" + name);
    std::vector<std::uint8_t> built =
        tScratch::ReadBytes(std::string(VEXMOOR_DATA_DIR) + "/" + name);
    // Two empty reads would compare equal, so an empty output has to fail here first.
    ASSERT_FALSE(fresh.empty()) << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files byte by byte.
    EXPECT_TRUE(fresh == built) << name << " differs from the build's copy";
  }
}

TEST(DataGenerator, RefusesWhatItCannotUse) {
  tScratch::Folder folder;
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    const char* Says;
  };
  // Status 1 goes with a path that cannot be used and status 2 with a missing argument.
  const Case cases[] = {
      {{folder.Path + "/missing", VEXMOOR_FONT}, 1, "missing"},
      {{folder.Path, folder.Path + "/no-such-font.ttf"}, 1, "no-such-font.ttf"},
      {{folder.Path}, 2, "usage"},
  };
  for (const Case& c : cases) {
    tScratch::Run run = tScratch::RunTool(VEXMOOR_MAKEDATA, c.Arguments, folder);
    EXPECT_EQ(run.Status, c.Status) << c.Says;
    EXPECT_NE(run.Errors.find(c.Says), std::string::npos) << run.Errors;
  }
  // The last two cases name this folder as the output, so a title.gfx here would mean a refused
  // run had still written.
  EXPECT_FALSE(tScratch::Exists(folder.Path + "/title.gfx"));
}

}  // namespace
