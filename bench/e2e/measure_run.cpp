// vexmoor_measure PROGRAM [SECONDS]: runs a program with a game window (the game, or the floor
// loop) on the display named by DISPLAY and measures it as a player meets it: the time from
// start to the first frame on the screen, the CPU it uses on the title screen and while a game
// is played (Right and Ctrl held, a click every second to start again after an alien reaches
// the ship), each over SECONDS (10 unless given), and its peak resident memory. With SECONDS 0
// it measures the start alone and closes the program. Prints one "name value" line per figure
// for scripts/perf_report.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/GameWindow.h"
#include "tests/support/shell/CloseRequest.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto WindowLimit = 10s;
constexpr auto SettleTime = 1s;  // past loading, onto the title screen

// True once anything but black is on the window.
bool ShowsAFrame(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  bool drawn = false;
  for (int y = 0; y < attributes.height && !drawn; y += 2) {
    for (int x = 0; x < attributes.width && !drawn; x += 2)
      drawn = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return drawn;
}

// CPU time of every thread of the process so far, in nanoseconds, from the scheduler's own count.
double CpuNanoseconds(pid_t pid, bool mainThreadOnly = false) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return 0;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    if (mainThreadOnly && std::atoi(entry->d_name) != pid) continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    double running = 0;
    if (in >> running) total += running;
  }
  closedir(folder);
  return total;
}

void Xdotool(Window window, const std::string& arguments) {
  const std::string pointer = "xdotool mousemove --window " + std::to_string(window) + " 256 256";
  if (std::system(pointer.c_str()) != 0 || std::system(("xdotool " + arguments).c_str()) != 0) {
    std::fprintf(stderr, "vexmoor_measure: xdotool %s failed\n", arguments.c_str());
  }
}

double Percent(double nanoseconds, std::chrono::duration<double> over) {
  return 100.0 * nanoseconds / 1e9 / over.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vexmoor_measure PROGRAM [SECONDS]\n");
    return 2;
  }
  const std::chrono::duration<double> span{argc == 3 ? std::atof(argv[2]) : 10.0};
  XSetErrorHandler(e2e::IgnoreXError);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vexmoor_measure: cannot open the display\n");
    return 1;
  }

  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }
  Window window = 0;
  while (!(window = e2e::WindowOfProcess(display, pid)) && Clock::now() - started < WindowLimit) {
    std::this_thread::sleep_for(1ms);
  }
  while (window && !ShowsAFrame(display, window) && Clock::now() - started < WindowLimit) {
    std::this_thread::sleep_for(1ms);
  }
  const std::chrono::duration<double, std::milli> firstFrame = Clock::now() - started;
  if (!window) {
    std::fprintf(stderr, "vexmoor_measure: %s showed no window\n", argv[1]);
    return 1;
  }
  std::printf("first_frame_ms %.1f\n", firstFrame.count());
  if (span.count() <= 0) {
    standin::SendCloseRequest(window);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    return 0;
  }

  std::this_thread::sleep_for(SettleTime);
  double before = CpuNanoseconds(pid);
  double beforeMain = CpuNanoseconds(pid, true);
  auto from = Clock::now();
  std::this_thread::sleep_for(span);
  std::printf("title_cpu_percent %.2f\n",
              Percent(CpuNanoseconds(pid) - before, Clock::now() - from));
  std::printf("title_main_thread_cpu_percent %.2f\n",
              Percent(CpuNanoseconds(pid, true) - beforeMain, Clock::now() - from));

  Xdotool(window, "click 1");
  Xdotool(window, "keydown Right Control_L");
  before = CpuNanoseconds(pid);
  beforeMain = CpuNanoseconds(pid, true);
  from = Clock::now();
  while (Clock::now() - from < span) {
    std::this_thread::sleep_for(1s);
    Xdotool(window, "click 1");
  }
  std::printf("play_cpu_percent %.2f\n",
              Percent(CpuNanoseconds(pid) - before, Clock::now() - from));
  std::printf("play_main_thread_cpu_percent %.2f\n",
              Percent(CpuNanoseconds(pid, true) - beforeMain, Clock::now() - from));
  Xdotool(window, "keyup Right Control_L");

  standin::SendCloseRequest(window);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  std::printf("exit_status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  XCloseDisplay(display);
  return 0;
}
