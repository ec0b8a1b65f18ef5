// The virtual-key table: one row per key that is not part of a run, and the runs of letters,
// digits, keypad digits and function keys.
#include "platform/virtual_keys.h"

namespace os {

namespace {

struct KeyRow {
  int Usage;             // USB HID keyboard usage
  const char* PageCode;  // the page's name for the key
  int VirtualKey;
  bool Kept;  // the page must not act on it too
};

constexpr KeyRow KeyTable[] = {
    {42, "Backspace", 8, false},
    {43, "Tab", 9, false},
    {40, "Enter", 13, false},
    {88, "NumpadEnter", 13, false},
    {225, "ShiftLeft", 16, false},
    {229, "ShiftRight", 16, false},
    {224, "ControlLeft", VirtualKeyControl, true},
    {228, "ControlRight", VirtualKeyControl, true},
    {226, "AltLeft", 18, false},
    {230, "AltRight", 18, false},
    {72, "Pause", 19, false},
    {57, "CapsLock", 20, false},
    {41, "Escape", 27, false},
    {44, "Space", 32, true},
    {75, "PageUp", 33, true},
    {78, "PageDown", 34, true},
    {77, "End", 35, true},
    {74, "Home", 36, true},
    {80, "ArrowLeft", VirtualKeyLeft, true},
    {82, "ArrowUp", VirtualKeyUp, true},
    {79, "ArrowRight", VirtualKeyRight, true},
    {81, "ArrowDown", 40, true},
    {70, "PrintScreen", 44, false},
    {73, "Insert", 45, false},
    {76, "Delete", 46, false},
    {227, "MetaLeft", 91, false},
    {231, "MetaRight", 92, false},
    {101, "ContextMenu", 93, false},
    {85, "NumpadMultiply", 106, false},
    {87, "NumpadAdd", 107, false},
    {86, "NumpadSubtract", 109, false},
    {99, "NumpadDecimal", 110, false},
    {84, "NumpadDivide", 111, false},
    {83, "NumLock", 144, false},
    {71, "ScrollLock", 145, false},
    {51, "Semicolon", 186, false},
    {46, "Equal", 187, false},
    {54, "Comma", 188, false},
    {45, "Minus", 189, false},
    {55, "Period", 190, false},
    {56, "Slash", 191, false},
    {53, "Backquote", 192, false},
    {47, "BracketLeft", 219, false},
    {49, "Backslash", 220, false},
    {48, "BracketRight", 221, false},
    {52, "Quote", 222, false},
};

// A run of keys whose page names are a prefix and one character, counting up with the usage.
struct KeyRun {
  int FirstUsage;
  int Count;
  std::string_view PagePrefix;
  char FirstCharacter;
  int FirstVirtualKey;
};

constexpr KeyRun KeyRuns[] = {
    {4, 26, "Key", 'A', 65},    {30, 9, "Digit", '1', 49},  {39, 1, "Digit", '0', 48},
    {89, 9, "Numpad", '1', 97}, {98, 1, "Numpad", '0', 96},
};

// The function keys: their page names are "F" and the number.
struct FunctionRun {
  int FirstUsage;
  int FirstNumber;
  int Count;
};

constexpr FunctionRun FunctionRuns[] = {{58, 1, 12}, {104, 13, 12}};
constexpr std::string_view FunctionPrefix = "F";
constexpr int VirtualKeyF1 = 112;

}  // namespace

int VirtualKeyOfUsage(int usage) {
  for (const KeyRun& run : KeyRuns) {
    if (usage >= run.FirstUsage && usage < run.FirstUsage + run.Count)
      return run.FirstVirtualKey + usage - run.FirstUsage;
  }
  for (const FunctionRun& run : FunctionRuns) {
    if (usage >= run.FirstUsage && usage < run.FirstUsage + run.Count) {
      return VirtualKeyF1 + run.FirstNumber - 1 + usage - run.FirstUsage;
    }
  }
  for (const KeyRow& row : KeyTable) {
    if (row.Usage == usage) return row.VirtualKey;
  }
  return NoVirtualKey;
}

int VirtualKeyOfPageCode(std::string_view code, bool& kept) {
  kept = false;
  for (const KeyRow& row : KeyTable) {
    if (code == row.PageCode) {
      kept = row.Kept;
      return row.VirtualKey;
    }
  }
  for (const KeyRun& run : KeyRuns) {
    if (code.size() != run.PagePrefix.size() + 1 || !code.starts_with(run.PagePrefix)) continue;
    const int offset = code.back() - run.FirstCharacter;
    if (offset >= 0 && offset < run.Count) return run.FirstVirtualKey + offset;
  }
  if (code.size() > FunctionPrefix.size() && code.starts_with(FunctionPrefix)) {
    int number = 0;
    for (const char c : code.substr(FunctionPrefix.size())) {
      if (c < '0' || c > '9') return NoVirtualKey;
      number = number * 10 + (c - '0');
    }
    for (const FunctionRun& run : FunctionRuns) {
      if (number >= run.FirstNumber && number < run.FirstNumber + run.Count)
        return VirtualKeyF1 + number - 1;
    }
  }
  return NoVirtualKey;
}

}  // namespace os
