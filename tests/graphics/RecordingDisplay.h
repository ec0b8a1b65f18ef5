// A display that has no window: it records the pixel-format, context and caption calls that
// mGL and mDrawing make, and offers whatever pixel format a test asks for.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace recording {

extern std::vector<std::string> Calls;       // one line a call, in order
extern os::PIXELFORMATDESCRIPTOR Requested;  // what ChoosePixelFormat was asked for
extern int OfferedFormat;                    // what ChoosePixelFormat answers
extern bool ContextFails;                    // wglCreateContext hands out none
extern bool MakeCurrentFails;                // wglMakeCurrent of a context fails
extern bool WindowClosed;                    // the player has closed the window: GameWindowId is 0
extern char Caption[64];                     // the last caption set; recording it allocates nothing

os::HDC Window();     // a device context that is nobody's but tells itself apart
os::HGLRC Context();  // the context wglCreateContext hands out

}  // namespace recording
