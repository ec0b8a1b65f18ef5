// Scratch folders and tool runs for the data tests, so that tests running side by side never share
// a file.
#include "tests/data/Scratch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tScratch {

Folder::Folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexmoor-data-XXXXXX").string();
  // mkdtemp overwrites the six X's in place with the name it created, so Path can only be copied
  // from pattern afterwards.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  Path = pattern;
}

Folder::~Folder() {
  // Passing an error code keeps a failed removal from throwing out of the destructor, which would
  // end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}

Run RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const Folder& folder) {
  // The name is fixed, so two runs at the same time need two folders.
  std::string errorsPath = folder.Path + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop and outlive
  // the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Run run{-1, {}};
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A tool that exits with 3 gives 3; one killed by a signal, or never spawned, leaves -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::vector<std::uint8_t> errors = ReadBytes(errorsPath);
  run.Errors.assign(errors.begin(), errors.end());
  std::filesystem::remove(errorsPath);
  return run;
}

// A file that cannot be opened reads as empty, just like one with no bytes.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held before.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace tScratch
