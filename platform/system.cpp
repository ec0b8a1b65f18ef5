// The clock, sleeping, the executable's folder and the time of day.
#include "platform/system.h"

namespace os {

std::uint32_t GetTickCount() { return 0; }
void Sleep(std::uint32_t) {}
std::string ExecutableFolder() { return "./"; }
bool FileExists(const std::string&) { return false; }
double TimeOfDay() { return 0.0; }

}  // namespace os
