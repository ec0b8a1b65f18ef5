// The game window with its GL context, and reading back what was drawn into it.
#include "tests/graphics/GLWindow.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "graphics/mGL.h"
#include "platform/display.h"
#include "window/fViewport.h"

namespace glwindow {

namespace {
// Opens the game window with a GL context and turns what was drawn into colours a test can
// compare. Open has to run first, because ReadFrame reads from the context that InitGL makes
// current. At and AtField work on the returned copy alone, so later drawing does not change their
// answers.
constexpr double FieldHalf = 256.0;  // units: the game view spans -256 to 256
}  // namespace

void NoShaderCache() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); }

void Open() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  NoShaderCache();
  fViewport::Show();
  os::ProcessMessages();
  mGL::InitGL(os::GetGameDC());
}

std::vector<std::uint8_t> ReadFrame() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(Side) * Side * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

Rgb At(const std::vector<std::uint8_t>& frame, int x, int y) {
  if (x < 0 || y < 0 || x >= Side || y >= Side) std::abort();
  // GL's rows start at the bottom, so y is flipped: pixel (0, 0) is in row 511, at byte 1046528.
  const std::size_t at = (static_cast<std::size_t>(Side - 1 - y) * Side + x) * 4;
  return {frame[at], frame[at + 1], frame[at + 2]};
}

Rgb AtField(const std::vector<std::uint8_t>& frame, double fx, double fy) {
  // Field 0 falls in pixel 256. Rounding down sends -256.5 to -1, which At refuses; a bare cast
  // would give 0.
  return At(frame, static_cast<int>(std::floor(fx + FieldHalf)),
            static_cast<int>(std::floor(fy + FieldHalf)));
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}

}  // namespace glwindow
