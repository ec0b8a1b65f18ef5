// The GL calls that WebGL and emscripten's emulation do not answer as desktop GL does; in the
// browser build the game's calls of them come here instead.
// - Lines: WebGL draws every line 1 pixel wide, whatever glLineWidth asks. A line wider than a
//   pixel is drawn as thin quads, laid out as the desktop lays out a wide line (its width across
//   the minor axis, no caps); everything else goes straight on to GL.
// - glViewport with no context current does nothing, where the emulation would fail.
#pragma once

#include <GL/gl.h>

namespace webgl {

void LineWidth(GLfloat width);
void Begin(GLenum mode);
void End();
void Vertex3f(GLfloat x, GLfloat y, GLfloat z);
void Vertex3i(GLint x, GLint y, GLint z);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);

}  // namespace webgl

#define glLineWidth webgl::LineWidth
#define glBegin webgl::Begin
#define glEnd webgl::End
#define glVertex3f webgl::Vertex3f
#define glVertex3i webgl::Vertex3i
#define glViewport webgl::Viewport
