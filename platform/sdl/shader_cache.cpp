// Turning Mesa's shader cache off where it cannot be written (see shader_cache.h). The folders
// are the ones Mesa 22.3 makes, in its order: its own setting, else XDG_CACHE_HOME, else the
// .cache folder of the home that the password database gives (not HOME); then the cache's own
// folder inside. Mesa makes each with one mkdir, relative paths from the working folder.
#include "platform/sdl/shader_cache.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace mesa {

namespace {

// The index alone is over a megabyte, written through memory where a full disk faults; with
// room for that several times over and for some shaders, the cache can be written.
constexpr std::uint64_t LeastRoomBytes = 8u << 20;
// A folder for each of the cache's first hex digits, the index and some shaders.
constexpr std::uint64_t LeastFreeFiles = 64;
constexpr std::size_t NoPasswordEntrySize = 16384;  // bytes, when the system names no size

constexpr const char* DisableVariable = "MESA_SHADER_CACHE_DISABLE";

// Mesa's settings that it reads under an old name too, saying on standard error that the name
// is deprecated, but only when the current name is not set.
struct Renamed {
  const char* Old;
  const char* Current;
};
constexpr Renamed RenamedSettings[] = {
    {"MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DIR"},
    {"MESA_GLSL_CACHE_DISABLE", "MESA_SHADER_CACHE_DISABLE"},
    {"MESA_GLSL_CACHE_MAX_SIZE", "MESA_SHADER_CACHE_MAX_SIZE"},
};

// The cache's own folder, by the kind of cache asked for; the first one set wins.
struct CacheKind {
  const char* Variable;  // nullptr: the ordinary cache
  const char* Folder;
};
constexpr CacheKind CacheKinds[] = {
    {"MESA_DISK_CACHE_SINGLE_FILE", "mesa_shader_cache_sf"},
    {"MESA_DISK_CACHE_DATABASE", "mesa_shader_cache_db"},
    {nullptr, "mesa_shader_cache"},
};

// Mesa's reading of a yes-or-no setting.
bool IsTrue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return false;
  for (const char* yes : {"1", "true", "y", "yes"}) {
    if (strcasecmp(value, yes) == 0) return true;
  }
  return false;
}

std::string PasswordHome() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested)
                                         : NoPasswordEntrySize);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  return found && found->pw_dir ? found->pw_dir : "";
}

// The folders Mesa makes on the way to its cache, outermost first; none when it has nowhere.
std::vector<std::string> FoldersMesaMakes() {
  std::string cacheFolder;
  for (const CacheKind& kind : CacheKinds) {
    if (!kind.Variable || IsTrue(kind.Variable)) {
      cacheFolder = kind.Folder;
      break;
    }
  }
  // Set but empty counts as set: Mesa then fails to make "".
  for (const char* variable : {"MESA_SHADER_CACHE_DIR", "XDG_CACHE_HOME"}) {
    if (const char* folder = std::getenv(variable))
      return {folder, std::string(folder) + "/" + cacheFolder};
  }
  const std::string home = PasswordHome();
  if (home.empty()) return {};
  return {home + "/.cache", home + "/.cache/" + cacheFolder};
}

std::string ParentOf(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether Mesa can make its folders and write its cache in them: each one there already is a
// folder (a link to one counts) it may write in; where one is missing, its parent is such a
// folder; and the disk that will hold the cache has room and files to spare.
bool CacheCanBeWritten(const std::vector<std::string>& folders) {
  std::string deepest;  // the innermost folder there already, which the cache's disk is that of
  for (const std::string& folder : folders) {
    if (folder.empty()) return false;  // Mesa cannot make ""
    struct stat status {};
    if (lstat(folder.c_str(), &status) == 0) {
      if (!IsFolder(folder)) return false;  // a file, a pipe, a device or a broken link
      deepest = folder;
      continue;
    }
    deepest = ParentOf(folder);
    if (!IsFolder(deepest)) return false;  // Mesa makes one level, never the ones above
    break;
  }
  if (access(deepest.c_str(), W_OK | X_OK) != 0) return false;  // read-only disks among them
  struct statvfs disk {};
  if (statvfs(deepest.c_str(), &disk) != 0) return false;
  const std::uint64_t room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  // A file system that counts no files (f_files 0) has no limit on them.
  return room >= LeastRoomBytes && (disk.f_files == 0 || disk.f_favail >= LeastFreeFiles);
}

}  // namespace

void KeepCacheWhereItCanBeWritten() {
  for (const Renamed& setting : RenamedSettings) {
    if (const char* value = std::getenv(setting.Old)) {
      setenv(setting.Current, value, 0);
    }
  }
  // Mesa looks no further when the player has turned the cache off, or on, by name.
  if (std::getenv(DisableVariable)) return;
  const std::vector<std::string> folders = FoldersMesaMakes();
  if (!folders.empty() && !CacheCanBeWritten(folders)) setenv(DisableVariable, "true", 0);
}

}  // namespace mesa
