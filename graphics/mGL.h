// The OpenGL context of the game window, the textured quad both views share, and the
// texture table with its GFX file loader.
#pragma once

#include <array>
#include <string>

#include "platform/display.h"

namespace mGL {

struct TextureInfo {
  int Width;      // pixels, as read from the file
  int Height;     // pixels
  int TextureId;  // GL texture name; 0 = empty slot
};

constexpr int TextureCapacity = 256;

extern os::HGLRC GLContext;
extern std::array<TextureInfo, TextureCapacity> Textures;

// Called by Main at start-up with the window's device context. Ends the program, with status 1
// and one line on standard error, when no OpenGL pixel format can be had, or no context on a
// window still open. A window closed before the call leaves no context and ends nothing: the
// close has already asked for the ordinary shutdown.
void InitGL(os::HDC hDC);
// Called by Main once the loop has ended.
void ShutdownGL();
// Called by both views: an axis-aligned textured rectangle at z = -1; (u, v) sits at corner
// (x, y). Sets no matrix, colour, texturing or binding.
void DrawQuad(int x, int y, int w, int h, float u, float v, float du, float dv);
// Called by Main at start-up: reads a GFX file into the slot and leaves its texture bound. A
// missing or bad file, or a slot outside 0 to 255, leaves the table as it was.
void LoadTexture(const std::string& path, int slot, int filter);

}  // namespace mGL
