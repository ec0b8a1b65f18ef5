// The game view and the title view.
#include "graphics/mDrawing.h"

namespace mDrawing {

void DrawGame() {}
void DrawTitle() {}

}  // namespace mDrawing
