// The pixel-format request the game makes, for the tests that choose a format as InitGL does:
// double-buffered RGBA, 24 colour bits, 24 alpha bits, 32 depth bits.
#pragma once

#include "platform/display.h"

namespace standin {

inline os::PIXELFORMATDESCRIPTOR GameRequest() {
  os::PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = os::PFD_DRAW_TO_WINDOW | os::PFD_SUPPORT_OPENGL | os::PFD_DOUBLEBUFFER;
  pfd.iPixelType = os::PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cAlphaBits = 24;
  pfd.cDepthBits = 32;
  pfd.iLayerType = os::PFD_MAIN_PLANE;
  return pfd;
}

}  // namespace standin
