// The game's two pictures as the generator makes them.
#pragma once

#include "tools/Raster.h"

namespace tPictures {

constexpr int CellSize = 32;     // pixels: one alien sprite, drawn 32 by 32 in the game
constexpr int SheetCells = 4;    // the sheet is 4 by 4 cells: rows the alien's kind, columns its frame
constexpr int Kinds = 4;
constexpr int Frames = 2;        // columns 2 and 3 stay transparent

constexpr int TitleWidth = 1024;   // pixels; the title view stretches this over its square window
constexpr int TitleHeight = 768;

// 128 by 128, hard-edged: every pixel fully opaque or fully transparent.
tRaster::Image MakeAliens();

// The title picture, composed for the square window it is shown in, its text set in font.
tRaster::Image MakeTitle(const tRaster::Font& font);

}  // namespace tPictures
