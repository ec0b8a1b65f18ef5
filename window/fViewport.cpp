// The game window's event handlers.
#include "window/fViewport.h"

namespace fViewport {

void Show() {}
void Form_KeyDown(int, int) {}
void Form_KeyUp(int, int) {}
void Form_MouseDown(int, int, float, float) {}
void Form_MouseUp(int, int, float, float) {}
void Form_MouseMove(int, int, float, float) {}
void Form_Resize() {}
void Form_Unload() {}

}  // namespace fViewport
