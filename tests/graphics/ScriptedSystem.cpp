// The system calls the views and the loader make, with a time of day set by the test.
#include "tests/graphics/ScriptedSystem.h"

#include <unistd.h>

#include "platform/system.h"

namespace scripted {
double TimeOfDay = 0.0;
}  // namespace scripted

namespace os {

std::uint32_t GetTickCount() { return 0; }
void Sleep(std::uint32_t) {}
std::string ExecutableFolder() { return "./"; }
bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
std::FILE* OpenDataFile(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
double TimeOfDay() { return scripted::TimeOfDay; }

}  // namespace os
