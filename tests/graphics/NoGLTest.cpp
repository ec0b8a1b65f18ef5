// The real game on a private X server without GLX: no GL pixel format can be had, so the game
// must end at once with a failure status and one line on standard error saying why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(NoGL, GameEndsAtOnceWithOneLineAndAFailureStatus) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(VEXMOOR_GAME_BINARY, VEXMOOR_GAME_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);

  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);

  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t done = 0;
  while ((done = waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    FAIL() << "the game did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text, "Vexmoor: no OpenGL pixel format is available\n");
}

}  // namespace
