// The game window over SDL2.
#include "platform/display.h"

namespace os {

void ShowGameWindow(int, int, const char*, const std::uint8_t*, int, int) {}
HDC GetGameDC() { return nullptr; }
void SetWindowCaption(const char*) {}
void ProcessMessages() {}
bool SwapBuffers(HDC) { return false; }
// InitGL takes any result below 1 as no format: it prints one line and ends the program with
// status 1, before SetPixelFormat or wglCreateContext is reached.
int ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 0; }
bool SetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return false; }
HGLRC wglCreateContext(HDC) { return nullptr; }
bool wglMakeCurrent(HDC, HGLRC) { return false; }
bool wglDeleteContext(HGLRC) { return false; }

}  // namespace os
