// The entry point of the test programs that need a display: each process gets a private Xvfb
// (with GLX unless VEXMOOR_TEST_NO_GLX is defined, of 1024 x 768 unless VEXMOOR_TEST_SCREEN says
// otherwise), and listing the tests needs none.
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
#ifdef VEXMOOR_TEST_SCREEN
  if (!standin::StartPrivateX(withGlx, VEXMOOR_TEST_SCREEN)) return 1;
#else
  if (!standin::StartPrivateX(withGlx)) return 1;
#endif
  const int result = RUN_ALL_TESTS();
  standin::StopPrivateX();
  return result;
}
