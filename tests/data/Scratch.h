// Helpers of the data tests: a private scratch folder per test, running the tools, reading files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tScratch {

// A fresh folder under the system's temporary folder, removed with its contents on destruction.
struct Folder {
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Path;
};

struct Run {
  int Status;          // the exit status, or -1 when the program did not exit normally
  std::string Errors;  // what it wrote to its standard error
};

// Runs program with the arguments (no shell involved), its standard error captured through a file
// in folder.
Run RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const Folder& folder);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool Exists(const std::string& path);

}  // namespace tScratch
