// The wide lines, the viewport, the textures and the lost context for WebGL. The vertices of a wide
// line are gathered until glEnd, taken to window coordinates through the current matrices and
// viewport, and drawn as one quad per segment, with the matrices set aside meanwhile.
#include "platform/web/GLFixes.h"

#include <emscripten.h>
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
#undef glTexParameteri
#undef glEnable
#undef glDisable
#undef glClearColor
#undef glBlendFunc
#undef glDepthMask

#include <array>
#include <cstdint>
#include <cmath>
#include <utility>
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
std::vector<WindowPoint> Window;             // the same in window coordinates; both keep
                                             // their room from frame to frame

constexpr std::uint8_t WhiteTexel[4] = {255, 255, 255, 255};  // RGBA
GLuint WhiteTexture = 0;  // made at the first bind of name 0, with the context that binds it

bool IsPowerOfTwo(GLsizei side) { return side > 0 && (side & (side - 1)) == 0; }

// What the context holds that the game gave it, to give again to a context that comes back.
struct Picture {
  GLint InternalFormat;
  GLsizei Width;   // texels
  GLsizei Height;  // texels
  GLenum Format;
  GLenum Type;
  std::vector<std::uint8_t> Pixels;  // as uploaded; empty for an upload of no pixels
};
struct KeptTexture {
  GLuint Name;
  bool HasPicture;
  Picture Image;
  std::vector<std::pair<GLenum, GLint>>
      Parameters;  // the last value of each, in the order first set
};
struct Capability {
  GLenum Name;
  bool On;
};
constexpr GLint UnpackAlignment = 4;  // bytes: GL's default, which the game never changes
std::vector<KeptTexture> Textures;
GLuint BoundTexture = 0;  // the name bound to GL_TEXTURE_2D as WebGL has it (the white one for 0)
std::vector<Capability> Capabilities;
std::array<GLfloat, 4> ClearValue{0.0f, 0.0f, 0.0f, 0.0f};  // RGBA
std::array<GLenum, 2> BlendFactors{GL_ONE, GL_ZERO};        // source, destination
GLboolean DepthWrites = GL_TRUE;

KeptTexture& Kept(GLuint name) {
  for (KeptTexture& texture : Textures) {
    if (texture.Name == name) return texture;
  }
  Textures.push_back({name, false, {}, {}});
  return Textures.back();
}

// The bytes an upload reads, rows padded to the unpack alignment; 0 for a layout not kept.
std::size_t PictureBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) {
  if (type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) return 0;
  std::size_t texel = 0;
  switch (format) {
    case GL_RGBA: texel = 4; break;
    case GL_RGB: texel = 3; break;
    case GL_LUMINANCE_ALPHA: texel = 2; break;
    case GL_ALPHA:
    case GL_LUMINANCE: texel = 1; break;
    default: return 0;
  }
  const std::size_t row = static_cast<std::size_t>(width) * texel;
  const std::size_t padded = (row + UnpackAlignment - 1) / UnpackAlignment * UnpackAlignment;
  return padded * static_cast<std::size_t>(height - 1) + row;
}

// A restored context has the same JS object with nothing in it: emscripten's tables still hold
// the lost texture objects, and its immediate-mode emulation the lost buffers and shaders.
// Fresh texture objects take the old names, and the emulation sets itself up again, keeping
// the current colour.
// clang-format off
EM_JS(void, ResetEmulation, (), {
  const context = GL.currentContext;
  if (!context) return;
  context.initExtensionsDone = false;
  GL.initExtensions(context);
  const colour = GLImmediate.clientColor;
  GLImmediate.init();
  if (colour) GLImmediate.clientColor = colour;
  GLImmediate.currentRenderer = null;
  GLImmediate.lastRenderer = null;
  GLImmediate.lastArrayBuffer = null;
  GLImmediate.lastProgram = null;
  GLImmediate.fixedFunctionProgram = null;
  GL.textures.forEach((texture, name) => {
    if (!texture) return;
    const fresh = GLctx.createTexture();
    fresh.name = name;
    GL.textures[name] = fresh;
  });
});
// clang-format on

// An upload as WebGL needs it: on WebGL 1 a picture with a side not a power of two clamps.
void Upload(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
            GLint border, GLenum format, GLenum type, const void* pixels) {
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  EmscriptenWebGLContextAttributes attributes;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  if (context == 0 ||
      emscripten_webgl_get_context_attributes(context, &attributes) != EMSCRIPTEN_RESULT_SUCCESS)
    return;
  if (attributes.majorVersion >= 2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height))) return;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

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
  for (const auto& point : Points)
    Window.push_back(ToWindow(modelview, projection, viewport.data(), point));

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_TRIANGLES);
  const std::size_t count = Window.size();
  if (Mode == GL_LINES) {
    for (std::size_t i = 0; i + 1 < count; i += 2)
      EmitSegment(Window[i], Window[i + 1], viewport.data());
  } else {
    for (std::size_t i = 0; i + 1 < count; ++i)
      EmitSegment(Window[i], Window[i + 1], viewport.data());
    if (Mode == GL_LINE_LOOP && count > 2)
      EmitSegment(Window[count - 1], Window[0], viewport.data());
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
    if (target == GL_TEXTURE_2D) BoundTexture = texture;
    return;
  }
  if (WhiteTexture == 0) {
    glGenTextures(1, &WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, WhiteTexture);
    BoundTexture = WhiteTexture;
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, WhiteTexel);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, WhiteTexture);
  BoundTexture = WhiteTexture;
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
  Upload(target, level, internalFormat, width, height, border, format, type, pixels);
  if (target != GL_TEXTURE_2D || level != 0) return;
  const std::size_t bytes = pixels ? PictureBytes(width, height, format, type) : 0;
  if (pixels && bytes == 0) return;  // a layout the game never uploads: not kept
  KeptTexture& texture = Kept(BoundTexture);
  texture.HasPicture = true;
  const auto* from = static_cast<const std::uint8_t*>(pixels);
  texture.Image = {internalFormat, width, height,
                   format,         type,  std::vector<std::uint8_t>(from, from + bytes)};
}

void TexParameteri(GLenum target, GLenum name, GLint value) {
  glTexParameteri(target, name, value);
  if (target != GL_TEXTURE_2D) return;
  auto& parameters = Kept(BoundTexture).Parameters;
  for (auto& parameter : parameters) {
    if (parameter.first == name) {
      parameter.second = value;
      return;
    }
  }
  parameters.emplace_back(name, value);
}

void Enable(GLenum capability) {
  glEnable(capability);
  for (Capability& kept : Capabilities) {
    if (kept.Name == capability) {
      kept.On = true;
      return;
    }
  }
  Capabilities.push_back({capability, true});
}

void Disable(GLenum capability) {
  glDisable(capability);
  for (Capability& kept : Capabilities) {
    if (kept.Name == capability) {
      kept.On = false;
      return;
    }
  }
  Capabilities.push_back({capability, false});
}

void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glClearColor(red, green, blue, alpha);
  ClearValue = {red, green, blue, alpha};
}

void BlendFunc(GLenum source, GLenum target) {
  glBlendFunc(source, target);
  BlendFactors = {source, target};
}

void DepthMask(GLboolean on) {
  glDepthMask(on);
  DepthWrites = on;
}

void RestoreContext() {
  ResetEmulation();
  for (const KeptTexture& texture : Textures) {
    glBindTexture(GL_TEXTURE_2D, texture.Name);
    if (texture.HasPicture) {
      const Picture& image = texture.Image;
      Upload(GL_TEXTURE_2D, 0, image.InternalFormat, image.Width, image.Height, 0, image.Format,
             image.Type, image.Pixels.empty() ? nullptr : image.Pixels.data());
    }
    for (const auto& [name, value] : texture.Parameters)
      glTexParameteri(GL_TEXTURE_2D, name, value);
  }
  glBindTexture(GL_TEXTURE_2D, BoundTexture);
  glClearColor(ClearValue[0], ClearValue[1], ClearValue[2], ClearValue[3]);
  glBlendFunc(BlendFactors[0], BlendFactors[1]);
  glDepthMask(DepthWrites);
  for (const Capability& capability : Capabilities) {
    if (capability.On)
      glEnable(capability.Name);
    else
      glDisable(capability.Name);
  }
  if (CurrentViewport[2] > 0)
    glViewport(CurrentViewport[0], CurrentViewport[1], CurrentViewport[2], CurrentViewport[3]);
  glLineWidth(ThinLine);
}

}  // namespace webgl
