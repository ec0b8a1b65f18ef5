// The two views: the game in progress and the title picture. Each draws one whole frame.
#pragma once

namespace mDrawing {

// The texture slots the views draw from; Main loads the pictures into them.
constexpr int TitleSlot = 0;
constexpr int AliensSlot = 1;

// Called by Main in a drawing pass while a game is played; also writes the score caption.
void DrawGame();
// Called by Main in a drawing pass on the title screen.
void DrawTitle();

}  // namespace mDrawing
