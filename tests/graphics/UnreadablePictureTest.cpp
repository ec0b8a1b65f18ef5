// A picture file that exists but cannot be read, as an ordinary user meets it: the game's start
// must leave its slot empty and go on. Root reads any file, so a suite run as root has the case
// run by nobody, in a child of its own; it is never skipped.
#include <GL/gl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/mGL.h"
#include "tests/graphics/GfxFiles.h"

namespace {

constexpr int Slot = 1;           // the aliens' slot
constexpr int NobodysId = 65534;  // user and group, where the system does not name nobody

// Ends the child with a line saying why; no leak check, which cannot look at a process whose
// user has changed.
[[noreturn]] void Exit(int status, const char* why) {
  std::fputs(why, stderr);
  std::fflush(stderr);
  std::_Exit(status);
}

[[noreturn]] void LoadUnreadableAsOrdinaryUser() {
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    const uid_t user = nobody != nullptr ? nobody->pw_uid : NobodysId;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : NobodysId;
    if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
        setresuid(user, user, user) != 0) {
      Exit(2, "could not become an ordinary user\n");
    }
  }
  char folder[] = "/tmp/vexmoor-unreadable-XXXXXX";
  if (mkdtemp(folder) == nullptr) Exit(2, "no folder of its own\n");
  const std::string path = std::string(folder) + "/aliens.gfx";
  const gfxtest::Bytes file = gfxtest::GfxFile(2, 2, gfxtest::Gradient(2, 2));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0 || chmod(path.c_str(), 0) != 0) {
    Exit(2, "could not write the picture\n");
  }
  // The case is only real if the file is there and this user is refused it.
  const int probe = open(path.c_str(), O_RDONLY);
  if (probe >= 0 || errno != EACCES) Exit(3, "the picture could be read: nothing was tested\n");

  mGL::LoadTexture(path, Slot, GL_NEAREST);
  const mGL::TextureInfo left = mGL::Textures[Slot];
  std::remove(path.c_str());
  rmdir(folder);
  if (left.TextureId != 0 || left.Width != 0 || left.Height != 0) Exit(4, "the slot changed\n");
  Exit(0, "");
}

TEST(UnreadablePicture, LeavesItsSlotEmptyForAnOrdinaryUser) {
  EXPECT_EXIT(LoadUnreadableAsOrdinaryUser(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
