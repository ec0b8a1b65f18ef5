// Starts and stops the private Xvfb of a test process (see PrivateX.h).
#include "tests/support/shell/PrivateX.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace standin {

namespace {

pid_t Server = 0;

}  // namespace

bool StartPrivateX(bool withGlx, const char* screen) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const std::string fd = std::to_string(pipeEnds[1]);
  std::vector<std::string> args = {"Xvfb",      "-displayfd", fd,
                                   "-screen",   "0",          screen,
                                   "-nolisten", "tcp",        withGlx ? "+extension" : "-extension",
                                   "GLX"};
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

bool StartWindowManager() {
  const pid_t manager = fork();
  if (manager == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (manager < 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom selection = XInternAtom(display, "WM_S0", False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (XGetSelectionOwner(display, selection) == None && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool managed = XGetSelectionOwner(display, selection) != None;
  // Owning the selection comes before the manager is ready to map windows: a map asked for in
  // between may never be carried out, and SDL waits for its window's map for ever. A small
  // window of our own, mapped (again each second) until it is, says the manager maps windows.
  if (managed) {
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    managed = false;
    auto again = std::chrono::steady_clock::now();
    while (!managed && std::chrono::steady_clock::now() < end) {
      if (std::chrono::steady_clock::now() >= again) {
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XFlush(display);
        again = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      }
      XEvent event;
      if (XCheckTypedWindowEvent(display, probe, MapNotify, &event)) {
        managed = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return managed;
}

bool RunOnDisplay(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace standin
