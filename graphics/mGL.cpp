// The GL context of the game window, the textured quad both views share, and the texture
// table with its GFX file loader.
#include "graphics/mGL.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "graphics/GfxFile.h"
#include "platform/system.h"

namespace mGL {

namespace {

// Alpha as deep as colour and a 32-bit depth buffer: the closest format the display has is
// taken, so a display without either still gets a window.
constexpr std::uint8_t ColorBits = 24;
constexpr std::uint8_t AlphaBits = 24;
constexpr std::uint8_t DepthBits = 32;
constexpr std::uint16_t DescriptorVersion = 1;
constexpr int QuadDepth = -1;  // z of every quad, between the views' near and far planes

// The start-up failures the player is told about: without them a missing GL driver, or one
// that cannot make a context (short of memory, for one), looks like a game that quietly never
// opened or that stays black.
constexpr const char* NoPixelFormatMessage = "Vexmoor: no OpenGL pixel format is available\n";
constexpr const char* NoContextMessage = "Vexmoor: OpenGL cannot start on this display\n";
constexpr int NoGLStatus = 1;

}  // namespace

os::HGLRC GLContext = nullptr;
std::array<TextureInfo, TextureCapacity> Textures{};

void InitGL(os::HDC hDC) {
  os::PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = DescriptorVersion;
  pfd.dwFlags = os::PFD_DRAW_TO_WINDOW | os::PFD_SUPPORT_OPENGL | os::PFD_DOUBLEBUFFER;
  pfd.iPixelType = os::PFD_TYPE_RGBA;
  pfd.cColorBits = ColorBits;
  pfd.cAlphaBits = AlphaBits;
  pfd.cDepthBits = DepthBits;
  pfd.iLayerType = os::PFD_MAIN_PLANE;

  const int format = os::ChoosePixelFormat(hDC, &pfd);
  if (format <= 0) {
    // Nothing else may run: no sound, no textures, no shutdown of what is not yet up.
    std::fputs(NoPixelFormatMessage, stderr);
    os::ShowStartFailure(NoPixelFormatMessage);
    std::_Exit(NoGLStatus);
  }
  os::SetPixelFormat(hDC, format, &pfd);
  GLContext = os::wglCreateContext(hDC);
  if (GLContext == nullptr || !os::wglMakeCurrent(hDC, GLContext)) {
    // A window the player has already closed gets no context, and the game is on its way to
    // the ordinary shutdown; only a window still open without one is a GL that cannot start.
    if (os::GameWindowId() == 0) return;
    std::fputs(NoContextMessage, stderr);
    os::ShowStartFailure(NoContextMessage);
    std::_Exit(NoGLStatus);
  }

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ShutdownGL() {
  // The textures go with the context.
  os::wglMakeCurrent(nullptr, nullptr);
  os::wglDeleteContext(GLContext);
}

void DrawQuad(int x, int y, int w, int h, float u, float v, float du, float dv) {
  glBegin(GL_QUADS);
  glTexCoord2f(u, v);
  glVertex3i(x, y, QuadDepth);
  glTexCoord2f(u + du, v);
  glVertex3i(x + w, y, QuadDepth);
  glTexCoord2f(u + du, v + dv);
  glVertex3i(x + w, y + h, QuadDepth);
  glTexCoord2f(u, v + dv);
  glVertex3i(x, y + h, QuadDepth);
  glEnd();
}

void LoadTexture(const std::string& path, int slot, int filter) {
  if (slot < 0 || slot >= TextureCapacity) return;
  if (!os::FileExists(path)) return;
  std::FILE* file = os::OpenDataFile(path);
  if (!file) return;
  GfxImage image{};
  const bool read = ReadGfx(file, image);
  std::fclose(file);
  if (!read) return;

  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.Pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);

  // A texture the slot named before stays allocated: its name is never reused.
  Textures[slot] = TextureInfo{image.Width, image.Height, static_cast<int>(name)};
}

}  // namespace mGL
