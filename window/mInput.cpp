// The key table and the mouse state.
#include "window/mInput.h"

namespace mInput {

std::array<bool, KeyCount> Keys{};
std::array<bool, ButtonCount> MouseButtons{};
int MouseX = 0;
int MouseY = 0;
int MouseDownX = 0;
int MouseDownY = 0;
int MouseDragging = 0;

void MouseDown(int, int, int) {}
void MouseUp(int, int, int) {}
void MouseMove(int, int, int) {}

}  // namespace mInput
