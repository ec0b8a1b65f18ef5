// The two views: the game in progress and the title picture. Each draws one whole frame.
#pragma once

namespace mDrawing {

// Called by Main in a drawing pass while a game is played; also writes the score caption.
void DrawGame();
// Called by Main in a drawing pass on the title screen.
void DrawTitle();

}  // namespace mDrawing
