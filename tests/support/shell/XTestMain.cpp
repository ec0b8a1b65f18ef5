// The entry point of the test programs that need a display: each process gets a private Xvfb
// (with GLX unless VEXMOOR_TEST_NO_GLX is defined), and listing the tests needs none.
#include <gtest/gtest.h>

#include "tests/support/shell/PrivateX.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
#ifdef VEXMOOR_TEST_NO_GLX
  const bool withGlx = false;
#else
  const bool withGlx = true;
#endif
  if (!standin::StartPrivateX(withGlx)) return 1;
  const int result = RUN_ALL_TESTS();
  standin::StopPrivateX();
  return result;
}
