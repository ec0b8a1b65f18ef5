// Turning Mesa's shader cache off where its disk is full (see shader_cache.h).
#include "platform/sdl/shader_cache.h"

#include <sys/statvfs.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace mesa {

namespace {

// The index alone is over a megabyte, written through memory where a full disk faults; with
// room for that several times over and for some shaders, the cache can be written.
constexpr std::uint64_t LeastRoomBytes = 8u << 20;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Where Mesa would keep its cache: its own setting, else the user's cache folder.
std::string CacheFolder() {
  std::string folder = Setting("MESA_SHADER_CACHE_DIR");
  if (folder.empty()) folder = Setting("MESA_GLSL_CACHE_DIR");
  if (!folder.empty()) return folder;
  folder = Setting("XDG_CACHE_HOME");
  if (!folder.empty()) return folder + "/mesa_shader_cache";
  folder = Setting("HOME");
  return folder.empty() ? "" : folder + "/.cache/mesa_shader_cache";
}

}  // namespace

void KeepCacheOffAFullDisk() {
  std::string folder = CacheFolder();
  // The cache folder may not be made yet: its disk is that of the nearest folder above it.
  struct statvfs disk {};
  while (statvfs(folder.c_str(), &disk) != 0) {
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || folder.size() <= 1) return;  // Mesa could write nowhere
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  const std::uint64_t room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  if (room < LeastRoomBytes) setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

}  // namespace mesa
