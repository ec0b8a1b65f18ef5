// The GL context, the textured quad and the texture table.
#include "graphics/mGL.h"

namespace mGL {

os::HGLRC GLContext = nullptr;
std::array<TextureInfo, TextureSlots> Textures{};

void InitGL(os::HDC) {}
void ShutdownGL() {}
void DrawQuad(int, int, int, int, float, float, float, float) {}
void LoadTexture(const std::string&, int, int) {}

}  // namespace mGL
