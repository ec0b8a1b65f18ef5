// Writes the conformance suite's sound files into a folder, for a machine that cannot write
// them itself (the browser): sound_fixtures FOLDER.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tests/sound_contract/contract.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_fixtures FOLDER\n");
    return 2;
  }
  std::error_code failed;
  std::filesystem::create_directories(argv[1], failed);
  return !failed && contract::WriteFixtures(argv[1]) ? 0 : 1;
}
