// The game's two pictures as the generator makes them.
#pragma once

#include <string>

#include "tools/Raster.h"

namespace tPictures {

constexpr int CellSize = 32;  // pixels: one alien sprite, drawn 32 by 32 in the game
constexpr int SheetCells =
    4;  // the sheet is 4 by 4 cells: rows the alien's kind, columns its frame
constexpr int Kinds = 4;
constexpr int Frames = 2;  // columns 2 and 3 stay transparent

constexpr int TitleWidth = 1024;  // pixels; the title view stretches this over its square window
constexpr int TitleHeight = 768;

// 128 by 128, hard-edged: every pixel fully opaque or fully transparent.
tRaster::Image MakeAliens();

// The title picture, composed for the square window it is shown in, its text set in font.
tRaster::Image MakeTitle(const tRaster::Font& font);

// The desktop icon at the side given in pixels, transparent outside its rounded square.
tRaster::Image MakeIcon(int size);

// The same icon as a scalable SVG document.
std::string IconSvg();

// The sides, in pixels, of the icons written for the desktop's icon theme.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The sides, in pixels, of the images in the Windows game's icon: the sizes that Explorer, the
// taskbar and the window's caption ask for. From WindowsPngSide up they are stored as PNG.
constexpr int WindowsIconSizes[] = {16, 24, 32, 48, 64, 256};
constexpr int WindowsPngSide = 256;

}  // namespace tPictures
