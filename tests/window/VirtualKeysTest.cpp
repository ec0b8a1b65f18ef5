// The virtual-key table that SDL (by USB usage) and the browser (by page name) share: both
// names of a key give the same code, the runs end where they should, and unknown keys give none.
#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace {

struct KeyCase {
  int Usage;
  const char* PageCode;
  int VirtualKey;
  bool Kept;
};

TEST(VirtualKeys, BothNamesOfAKeyGiveItsCode) {
  const KeyCase cases[] = {
      {80, "ArrowLeft", 37, true},    {79, "ArrowRight", 39, true},
      {82, "ArrowUp", 38, true},      {81, "ArrowDown", 40, true},
      {224, "ControlLeft", 17, true}, {228, "ControlRight", 17, true},
      {225, "ShiftLeft", 16, false},  {44, "Space", 32, true},
      {40, "Enter", 13, false},       {88, "NumpadEnter", 13, false},
      {41, "Escape", 27, false},      {52, "Quote", 222, false},
      {4, "KeyA", 65, false},         {29, "KeyZ", 90, false},
      {30, "Digit1", 49, false},      {38, "Digit9", 57, false},
      {39, "Digit0", 48, false},      {89, "Numpad1", 97, false},
      {97, "Numpad9", 105, false},    {98, "Numpad0", 96, false},
      {58, "F1", 112, false},         {69, "F12", 123, false},
      {104, "F13", 124, false},       {115, "F24", 135, false},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(os::VirtualKeyOfUsage(c.Usage), c.VirtualKey) << c.PageCode;
    bool kept = !c.Kept;
    EXPECT_EQ(os::VirtualKeyOfPageCode(c.PageCode, kept), c.VirtualKey) << c.PageCode;
    EXPECT_EQ(kept, c.Kept) << c.PageCode;
  }
}

TEST(VirtualKeys, KeysWithNoCodeGiveNone) {
  for (const int usage : {0, 3, 100, 116, 232})
    EXPECT_EQ(os::VirtualKeyOfUsage(usage), os::NoVirtualKey) << usage;
  for (const char* code : {"", "F", "F0", "F25", "Key", "KeyAB", "Keya", "Digit", "NumpadA",
                           "MediaPlayPause", "F1x"}) {
    bool kept = true;
    EXPECT_EQ(os::VirtualKeyOfPageCode(code, kept), os::NoVirtualKey) << code;
    EXPECT_FALSE(kept) << code;
  }
}

}  // namespace
