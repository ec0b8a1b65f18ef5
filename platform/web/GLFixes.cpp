// The wide lines, the viewport and the textures for WebGL. The vertices of a wide line are gathered until glEnd, taken to window
// coordinates through the current matrices and viewport, and drawn as one quad per segment,
// with the matrices set aside meanwhile.
#include "platform/web/GLFixes.h"

#include <emscripten/html5.h>

#include "platform/view.h"

#undef glLineWidth
#undef glPointSize
#undef glBegin
#undef glEnd
#undef glVertex3f
#undef glVertex3i
#undef glViewport
#undef glBindTexture
#undef glTexImage2D

#include <array>
#include <cstdint>
#include <cmath>
#include <vector>

namespace webgl {

namespace {

constexpr GLfloat ThinLine = 1.0f;  // pixels: what WebGL draws by itself

struct WindowPoint {
  float X;  // pixels from the viewport's left edge
  float Y;  // pixels from its bottom edge
  float Z;  // normalised device depth
};

using Matrix = std::array<GLfloat, 16>;  // column after column, as GL keeps it

GLfloat Width = ThinLine;
// The viewport as last set, so that a wide line need not ask GL for it: a query would wait for
// the browser's GPU process. Width 0 until it is first set or asked for.
std::array<GLint, 4> CurrentViewport{};
bool Gathering = false;  // inside a glBegin of a wide line
GLenum Mode = GL_LINES;
std::vector<std::array<GLfloat, 3>> Points;  // a wide line's vertices as the game gave them
std::vector<WindowPoint> Window;              // the same in window coordinates; both keep
                                              // their room from frame to frame

constexpr std::uint8_t WhiteTexel[4] = {255, 255, 255, 255};  // RGBA
GLuint WhiteTexture = 0;  // made at the first bind of name 0, with the context that binds it

bool IsPowerOfTwo(GLsizei side) { return side > 0 && (side & (side - 1)) == 0; }

bool IsLineMode(GLenum mode) {
  return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

WindowPoint ToWindow(const Matrix& m, const Matrix& p, const GLint* viewport,
                     const std::array<GLfloat, 3>& v) {
  std::array<float, 4> eye{};
  for (int row = 0; row < 4; ++row) {
    eye[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row];
  }
  std::array<float, 4> clip{};
  for (int row = 0; row < 4; ++row) {
    clip[row] = p[row] * eye[0] + p[4 + row] * eye[1] + p[8 + row] * eye[2] + p[12 + row] * eye[3];
  }
  const float w = clip[3] != 0.0f ? clip[3] : 1.0f;
  return {(clip[0] / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]),
          (clip[1] / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]), clip[2] / w};
}

// The quad of one segment: the width lies across the segment's minor axis, as in a desktop
// wide line, so a line of width 3 covers 3 pixels in every column (or row) it crosses.
void EmitSegment(const WindowPoint& a, const WindowPoint& b, const GLint* viewport) {
  const bool xMajor = std::fabs(b.X - a.X) >= std::fabs(b.Y - a.Y);
  const float half = Width * 0.5f;
  const float dx = xMajor ? 0.0f : half;
  const float dy = xMajor ? half : 0.0f;
  const auto vertex = [viewport](float x, float y, float z) {
    glVertex3f(x / static_cast<float>(viewport[2]) * 2.0f - 1.0f,
               y / static_cast<float>(viewport[3]) * 2.0f - 1.0f, z);
  };
  vertex(a.X - dx, a.Y - dy, a.Z);
  vertex(b.X - dx, b.Y - dy, b.Z);
  vertex(b.X + dx, b.Y + dy, b.Z);
  vertex(a.X - dx, a.Y - dy, a.Z);
  vertex(b.X + dx, b.Y + dy, b.Z);
  vertex(a.X + dx, a.Y + dy, a.Z);
}

void DrawGathered() {
  Matrix modelview{};
  Matrix projection{};
  GLint matrixMode = GL_MODELVIEW;
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  if (CurrentViewport[2] == 0) glGetIntegerv(GL_VIEWPORT, CurrentViewport.data());
  const std::array<GLint, 4> viewport = CurrentViewport;
  if (viewport[2] <= 0 || viewport[3] <= 0) return;

  Window.clear();
  for (const auto& point : Points) Window.push_back(ToWindow(modelview, projection, viewport.data(), point));

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_TRIANGLES);
  const std::size_t count = Window.size();
  if (Mode == GL_LINES) {
    for (std::size_t i = 0; i + 1 < count; i += 2) EmitSegment(Window[i], Window[i + 1], viewport.data());
  } else {
    for (std::size_t i = 0; i + 1 < count; ++i) EmitSegment(Window[i], Window[i + 1], viewport.data());
    if (Mode == GL_LINE_LOOP && count > 2) EmitSegment(Window[count - 1], Window[0], viewport.data());
  }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(matrixMode));
}

}  // namespace

void LineWidth(GLfloat width) {
  Width = os::view::Scaled(width);
  glLineWidth(ThinLine);
}

void PointSize(GLfloat size) { glPointSize(os::view::Scaled(size)); }

void Begin(GLenum mode) {
  Gathering = IsLineMode(mode) && Width > ThinLine;
  if (!Gathering) {
    glBegin(mode);
    return;
  }
  Mode = mode;
  Points.clear();
}

void End() {
  if (!Gathering) {
    glEnd();
    return;
  }
  Gathering = false;
  DrawGathered();
}

void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (Gathering) {
    Points.push_back({x, y, z});
  } else {
    glVertex3f(x, y, z);
  }
}

void Vertex3i(GLint x, GLint y, GLint z) {
  if (Gathering) {
    Points.push_back({static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z)});
  } else {
    glVertex3i(x, y, z);
  }
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (emscripten_webgl_get_current_context() == 0) return;
  const os::view::Rect placed = os::view::Placed({x, y, width, height});
  glViewport(placed.X, placed.Y, placed.Width, placed.Height);
  CurrentViewport = {placed.X, placed.Y, placed.Width, placed.Height};
}

void BindTexture(GLenum target, GLuint texture) {
  if (target != GL_TEXTURE_2D || texture != 0) {
    glBindTexture(target, texture);
    return;
  }
  if (WhiteTexture == 0) {
    glGenTextures(1, &WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, WhiteTexel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, WhiteTexture);
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  EmscriptenWebGLContextAttributes attributes;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  if (context == 0 || emscripten_webgl_get_context_attributes(context, &attributes) != EMSCRIPTEN_RESULT_SUCCESS) return;
  if (attributes.majorVersion >= 2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height))) return;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace webgl
