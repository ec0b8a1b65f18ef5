// The conformance suites' main in a page: GoogleTest's own, with a last line the page's driver
// waits for, since in a page main's return is no end of the program.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::printf("exit %d\n", status);
  std::fflush(stdout);
  return status;
}
