// The guard that keeps the libraries' own lines off standard error: whatever is written to it
// while any guard is held, on any thread, is lost, and once the last is let go standard error is
// the program's own again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/posix/quiet.h"

namespace {

using posix::QuietLibraries;

// Standard error sent to a file of the test's own for as long as it lives; Text reads it back.
class ErrorFile {
 public:
  ErrorFile() {
    char name[] = "/tmp/vexmoor-quiet-XXXXXX";
    const int file = mkstemp(name);
    EXPECT_GE(file, 0);
    Path = name;
    Saved = dup(2);
    dup2(file, 2);
    close(file);
  }
  ~ErrorFile() {
    dup2(Saved, 2);
    close(Saved);
    std::remove(Path.c_str());
  }
  std::string Text() const {
    std::ifstream in(Path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string Path;
  int Saved = -1;
};

void Say(const char* text) { EXPECT_GT(write(2, text, std::char_traits<char>::length(text)), 0); }

TEST(QuietLibraries, NestedOrSideBySideOnlyTheLastToGoGivesStandardErrorBack) {
  const ErrorFile errors;
  Say("before ");
  {
    std::optional<QuietLibraries> outer;
    outer.emplace();
    Say("lost ");
    {
      const QuietLibraries inner;
      Say("lost ");
    }
    Say("lost ");
    // Another thread takes one and lets it go while this one is still held.
    std::thread([] {
      const QuietLibraries other;
      write(2, "lost ", 5);
    }).join();
    Say("lost ");
    outer.reset();
    Say("between ");
  }
  // And the other way round: the thread's outlives this one's.
  std::optional<QuietLibraries> mine;
  mine.emplace();
  bool taken = false;
  std::thread other([&mine, &taken] {
    const QuietLibraries theirs;
    taken = true;
    mine.reset();
    write(2, "lost ", 5);
  });
  other.join();
  EXPECT_TRUE(taken);
  Say("after");
  EXPECT_EQ(errors.Text(), "before between after");
}

TEST(QuietLibraries, AProgramWithoutStandardErrorKeepsItClosed) {
  const int saved = dup(2);
  close(2);
  { const QuietLibraries quiet; }
  const bool reopened = fcntl(2, F_GETFD) != -1;
  dup2(saved, 2);
  close(saved);
  EXPECT_FALSE(reopened);
}

}  // namespace
