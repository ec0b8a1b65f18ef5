// Starts and stops the private Xvfb of a test process (see PrivateX.h).
#include "tests/support/shell/PrivateX.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace standin {

namespace {

pid_t Server = 0;

}  // namespace

bool StartPrivateX(bool withGlx, const char* screen) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const std::string fd = std::to_string(pipeEnds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                   "-nolisten", "tcp", withGlx ? "+extension" : "-extension", "GLX"};
  Server = fork();
  if (Server < 0) return false;
  if (Server == 0) {
    // A test process that dies without StopPrivateX must not leave its server running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(pipeEnds[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  if (number.empty()) {
    std::fprintf(stderr, "could not start Xvfb\n");
    StopPrivateX();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void StopPrivateX() {
  if (Server <= 0) return;
  kill(Server, SIGTERM);
  waitpid(Server, nullptr, 0);
  Server = 0;
}

bool RunOnDisplay(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace standin
