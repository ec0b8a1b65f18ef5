// The GL calls that WebGL and emscripten's emulation do not answer as desktop GL does; in the
// browser build the game's calls of them come here instead.
// - Lines: WebGL draws every line 1 pixel wide, whatever glLineWidth asks. A line wider than a
//   pixel is drawn as thin quads, laid out as the desktop lays out a wide line (its width across
//   the minor axis, no caps); everything else goes straight on to GL.
// - glViewport with no context current does nothing, where the emulation would fail.
// - The viewport, line widths and point sizes go where platform/view.h places the game's window
//   in the canvas's drawing buffer, as platform/gl_placed.h does on the desktop.
// - Texture name 0 has no image, and desktop GL then draws untextured, in the current colour;
//   WebGL samples it as black. Binding 0 binds a texture of one white texel instead, which
//   draws the same colour.
// - WebGL 1 cannot repeat a picture whose sides are not powers of two, and samples it as black;
//   there such a picture clamps at its edges, which draws the same pixels for a quad that never
//   samples outside it (the title's). WebGL 2 keeps GL's repeat.
// - A desktop context keeps what it is given; WebGL loses it all with the context (a GPU reset,
//   a driver update). The state the game sets and the pictures it uploads are kept here, and
//   RestoreContext puts them back into the context the browser gives back. While it is lost,
//   WebGL takes every call and does nothing.
#pragma once

#include <GL/gl.h>

namespace webgl {

void LineWidth(GLfloat width);
void PointSize(GLfloat size);
void Begin(GLenum mode);
void End();
void Vertex3f(GLfloat x, GLfloat y, GLfloat z);
void Vertex3i(GLint x, GLint y, GLint z);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void BindTexture(GLenum target, GLuint texture);
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);
void TexParameteri(GLenum target, GLenum name, GLint value);
void Enable(GLenum capability);
void Disable(GLenum capability);
void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void BlendFunc(GLenum source, GLenum target);
void DepthMask(GLboolean on);

// Called by the display when the browser gives back the lost context, with it current: its
// state, its textures under their old names, and the emulation's own buffers and shaders.
void RestoreContext();

}  // namespace webgl

#define glLineWidth webgl::LineWidth
#define glPointSize webgl::PointSize
#define glBegin webgl::Begin
#define glEnd webgl::End
#define glVertex3f webgl::Vertex3f
#define glVertex3i webgl::Vertex3i
#define glViewport webgl::Viewport
#define glBindTexture webgl::BindTexture
#define glTexImage2D webgl::TexImage2D
#define glTexParameteri webgl::TexParameteri
#define glEnable webgl::Enable
#define glDisable webgl::Disable
#define glClearColor webgl::ClearColor
#define glBlendFunc webgl::BlendFunc
#define glDepthMask webgl::DepthMask
