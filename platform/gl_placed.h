// Included ahead of the game's window and graphics modules on the desktop: their viewport, line
// widths and point sizes go where platform/view.h places the game's window, so that a dense
// screen or full screen draws the same picture at more pixels. In a window at one pixel a pixel
// every call goes through unchanged.
#pragma once

#include <GL/gl.h>

#include "platform/view.h"

namespace os::gl {

inline void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  const view::Rect placed = view::Placed({x, y, width, height});
  ::glViewport(placed.X, placed.Y, placed.Width, placed.Height);
}

inline void LineWidth(GLfloat width) { ::glLineWidth(view::Scaled(width)); }

inline void PointSize(GLfloat size) { ::glPointSize(view::Scaled(size)); }

}  // namespace os::gl

#define glViewport os::gl::Viewport
#define glLineWidth os::gl::LineWidth
#define glPointSize os::gl::PointSize
