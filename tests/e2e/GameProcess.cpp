// Runs the real game for the end-to-end tests (see GameProcess.h).
#include "tests/e2e/GameProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "tests/e2e/GameWindow.h"
#include "tests/support/shell/CloseRequest.h"
#include "tests/support/shell/PrivateX.h"
#include "tests/window/XWindow.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// The game's file, and what starts it: the Linux game runs by itself, the Windows one under Wine.
#ifdef VEXMOOR_WINE_RUN
constexpr const char* Program = "vexmoor.exe";
#else
constexpr const char* Program = "vexmoor";
#endif

}  // namespace

const std::vector<std::string> DataFiles = {"title.gfx", "aliens.gfx", "theme.mp3",  "shoot.wav",
                                            "kill.wav",  "spawn.wav",  "thrust.wav", "bounce.wav"};

GameFolder::GameFolder() {
  std::string pattern = (fs::temp_directory_path() / "vexmoor-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  const fs::path from = VEXMOOR_GAME_DIR;
  std::error_code failed;
  fs::copy_file(from / Program, fs::path(pattern) / Program, failed);
  for (const std::string& name : DataFiles) {
    if (!failed) fs::copy_file(from / name, fs::path(pattern) / name, failed);
  }
  Path = pattern;
  if (failed) {
    fs::remove_all(pattern, failed);
    Path.clear();
  }
}

GameFolder::~GameFolder() {
  std::error_code ignored;
  if (!Path.empty()) fs::remove_all(Path, ignored);
}

std::string WaveWriterConfig(const std::string& folder) {
  const std::string path = folder + "/alsoft.ini";
  std::ofstream(path) << "[general]\ndrivers = wave\n[wave]\nfile = " << folder << "/sound.wav\n";
  return path;
}

#ifdef VEXMOOR_WINE_RUN
namespace {

// Games run in a Wine prefix of their own, with a Wine server that ends with each game: Wine's
// desktop process belongs to the X server of the game that started it, and must not outlive
// that server into the next test. The tests of the cross-built programs keep the ordinary prefix.
void UseGamePrefix() {
  static const bool chosen = [] {
    const char* prefix = std::getenv("WINEPREFIX");
    const std::string base = prefix && *prefix
                                 ? std::string(prefix)
                                 : (fs::temp_directory_path() / "vexmoor-wine").string();
    setenv("WINEPREFIX", (base + "-games").c_str(), 1);
    return true;
  }();
  (void)chosen;
}

void EndWineServer() {
  standin::RunOnDisplay("wineserver -k 2>/dev/null; wineserver -w 2>/dev/null");
}

}  // namespace
#endif

GameRun Start(const std::string& folder,
              const std::vector<std::pair<std::string, std::string>>& environment,
              const std::vector<std::string>& removed) {
#ifdef VEXMOOR_WINE_RUN
  // Set up beforehand, so that a new prefix's first start-up is not counted against the game.
  UseGamePrefix();
  standin::RunOnDisplay(VEXMOOR_WINE_RUN);
#endif
  GameRun run;
  run.Folder = folder;
  run.ErrorPath = folder + "/stderr.txt";
  const std::string program = folder + "/" + Program;
  run.Pid = fork();
  if (run.Pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    // Mesa's shader cache is one folder shared by every process of the user: each run gets
    // its own, so that runs side by side never meet in it.
    setenv("MESA_SHADER_CACHE_DIR", (folder + "/shader-cache").c_str(), 1);
#ifdef VEXMOOR_LSAN_SUPPRESSIONS
    setenv("LSAN_OPTIONS", "suppressions=" VEXMOOR_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    // The cache's writer thread, still busy at exit, now and then crashes the leak check.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
#endif
    for (const std::string& name : removed) unsetenv(name.c_str());
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const int errors = open(run.ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    // Started from another folder, so that only the executable's own folder can supply the data.
    if (chdir("/") != 0) _exit(126);
#ifdef VEXMOOR_WINE_RUN
    execl(VEXMOOR_WINE_RUN, "wine_run.sh", program.c_str(), static_cast<char*>(nullptr));
#else
    execl(program.c_str(), "vexmoor", static_cast<char*>(nullptr));
#endif
    _exit(127);
  }
  return run;
}

namespace {

// The test's own connection to its server, for reading windows and their captions.
Display* Server() {
  static Display* connection = [] {
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(nullptr);
  }();
  return connection;
}

// Looks without reaping, so that WaitForEnd still gets the status.
bool StillRunning(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pointer goes over the window first, as the keyboard follows it when no window manager runs.
// The input itself goes through the test extension: aimed at a window, xdotool would send
// synthetic events instead, which the game rightly does not take as the player's.
bool Xdotool(const GameRun& run, const std::string& arguments) {
  return standin::RunOnDisplay("xdotool mousemove --window " + std::to_string(run.Client) +
                               " 256 256") &&
         standin::RunOnDisplay("xdotool " + arguments);
}

}  // namespace

bool WaitForWindow(GameRun& run, Seconds limit) {
  if (!Server()) return false;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end && StillRunning(run.Pid)) {
    run.GameWindow = WindowOfProcess(Server(), run.Pid);
#ifdef VEXMOOR_WINE_RUN
    run.Client = run.GameWindow ? WineClientWindow(Server(), run.GameWindow) : 0;
#else
    run.Client = run.GameWindow;
#endif
    if (run.Client) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::string Caption(const GameRun& run) {
  std::string caption = xwindow::TextProperty(Server(), run.GameWindow, "_NET_WM_NAME");
  if (caption.empty()) {
    char* name = nullptr;
    if (XFetchName(Server(), run.GameWindow, &name) && name) {
      caption = name;
      XFree(name);
    }
  }
  return caption;
}

void Click(const GameRun& run) { EXPECT_TRUE(Xdotool(run, "click 1")); }

void PressKeys(const GameRun& run, const std::string& keys) {
  EXPECT_TRUE(Xdotool(run, "keydown " + keys));
}

void ReleaseKeys(const GameRun& run, const std::string& keys) {
  EXPECT_TRUE(Xdotool(run, "keyup " + keys));
}

void ClickIntoANewGame(const GameRun& run, Seconds limit) {
  const std::string newGame = "Vexmoor -- Score: 0";
  Click(run);
  EXPECT_EQ(WaitForCaption(run, limit, [&newGame](const std::string& c) { return c == newGame; }),
            newGame);
}

void PlayAWhile(const GameRun& run, Seconds length) {
  const std::string keys = "Right Up Control_L";
  PressKeys(run, keys);
  std::this_thread::sleep_for(length);
  ReleaseKeys(run, keys);
}

bool PlayUntilAShotFlies(const GameRun& run, Seconds limit) {
  const std::string keys = "Right Up Control_L";
  PressKeys(run, keys);
  const bool flown = ShowsAShotInFlight(WaitForPicture(run, limit, ShowsAShotInFlight));
  ReleaseKeys(run, keys);
  return flown;
}

void RequestClose(const GameRun& run) { EXPECT_TRUE(standin::SendCloseRequest(run.GameWindow)); }

Ending WaitForEnd(const GameRun& run, Seconds limit) {
  Ending ending;
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t reaped = 0;
  while ((reaped = waitpid(run.Pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  if (reaped == 0) {
    kill(run.Pid, SIGKILL);
    waitpid(run.Pid, &status, 0);
  } else {
    ending.Ended = true;
    ending.Signalled = WIFSIGNALED(status);
    ending.Code = ending.Signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  }
  ending.Errors = ReadFile(run.ErrorPath);
#ifdef VEXMOOR_WINE_RUN
  EndWineServer();
#endif
  return ending;
}

bool AnythingLeftOf(const GameRun& run) { return kill(-run.Pid, 0) == 0 || errno != ESRCH; }

Screenshot Grab(const GameRun& run) {
  static int taken = 0;
  Screenshot shot;
  shot.File = run.Folder + "/shot-" + std::to_string(++taken) + ".png";
  if (!standin::RunOnDisplay(std::string(VEXMOOR_SNAP) + " " + std::to_string(run.Client) + " " +
                             shot.File + " 2>/dev/null")) {
    return shot;
  }
  int channels = 0;
  stbi_uc* pixels = stbi_load(shot.File.c_str(), &shot.Width, &shot.Height, &channels, 3);
  if (!pixels) {
    shot.Width = shot.Height = 0;
    return shot;
  }
  shot.Rgb.assign(pixels, pixels + static_cast<std::size_t>(shot.Width) *
                                       static_cast<std::size_t>(shot.Height) * 3);
  stbi_image_free(pixels);
  return shot;
}

void KeepScreenshot(const Screenshot& shot, const std::string& stage) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const fs::path folder = fs::path(VEXMOOR_SCREENSHOT_DIR) / name;
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  std::error_code failed;
  fs::copy_file(shot.File, folder / (stage + ".png"), fs::copy_options::overwrite_existing, failed);
  EXPECT_FALSE(failed) << "no screenshot of " << stage;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace e2e
