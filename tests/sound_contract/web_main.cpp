// The conformance suite's call and encoding cases on the browser's backend, in a page: the page
// writes the fixtures into the memory file system, then calls main with their folder. Each case
// is printed as contract::RunCallCases prints it, then "done".
#include <cstdio>

#include "tests/sound_contract/contract.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  contract::RunCallCases(argv[1], *contract::FindBackend("web"));
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
