// Stand-ins for the two GL calls the shell and the window make themselves, so their tests
// need no GL library and can see the calls.
#include <GL/gl.h>

#include <string>

#include "tests/support/shell/Record.h"

extern "C" {

void glClear(GLbitfield mask) { standin::Record("glClear(" + std::to_string(mask) + ")"); }

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  standin::Record("glViewport(" + std::to_string(x) + "," + std::to_string(y) + "," +
                  std::to_string(width) + "," + std::to_string(height) + ")");
}

}  // extern "C"
