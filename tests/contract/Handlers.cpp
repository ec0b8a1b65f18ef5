// The window's handlers as the conformance suite records them: each call, with its arguments,
// in the order the backend made it.
#include <cmath>
#include <string>

#include "tests/contract/Backend.h"
#include "window/fViewport.h"

namespace contract {
// Each handler turns its call into one string, such as KeyDown(65,0), and appends it to Calls, the
// list they all share. Nothing here empties it, so entries pile up until other code clears them.
std::vector<std::string> Calls;
}

namespace fViewport {

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; positions that differ by less
// than a pixel can record as the same text.
std::string Whole(float value) { return std::to_string(static_cast<long>(std::lround(value))); }

void Mouse(const char* name, int button, int shift, float x, float y) {
  contract::Calls.push_back(std::string(name) + "(" + std::to_string(button) + "," +
                            std::to_string(shift) + "," + Whole(x) + "," + Whole(y) + ")");
}

void Key(const char* name, int keyCode, int shift) {
  contract::Calls.push_back(std::string(name) + "(" + std::to_string(keyCode) + "," +
                            std::to_string(shift) + ")");
}

}  // namespace

void Form_KeyDown(int keyCode, int shift) { Key("KeyDown", keyCode, shift); }
void Form_KeyUp(int keyCode, int shift) { Key("KeyUp", keyCode, shift); }
void Form_MouseDown(int button, int shift, float x, float y) {
  Mouse("MouseDown", button, shift, x, y);
}
void Form_MouseUp(int button, int shift, float x, float y) {
  Mouse("MouseUp", button, shift, x, y);
}
void Form_MouseMove(int button, int shift, float x, float y) {
  Mouse("MouseMove", button, shift, x, y);
}
// Recorded as the bare name with no parentheses, unlike the handlers that take arguments, so an
// expected entry must be spelled Resize.
void Form_Resize() { contract::Calls.push_back("Resize"); }
void Form_Unload() { contract::Calls.push_back("Unload"); }

}  // namespace fViewport
