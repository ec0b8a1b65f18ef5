// The real game on a private X server: a copy of the game binary in a folder of the test's own,
// beside a title picture the test makes. What the window shows is read back from the server:
// the title picture first, and after a click the white ship outline at the centre with the
// score in the caption.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/graphics/GfxFiles.h"
#include "tests/support/shell/CloseRequest.h"

// Last: Xlib's macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int Side = 512;         // pixels: the client area
constexpr int PictureWidth = 64;  // texels of the test's title picture
constexpr int PictureHeight = 48;

struct Rgb {
  int R;
  int G;
  int B;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

constexpr Rgb TopLeft{200, 40, 40};
constexpr Rgb TopRight{40, 200, 40};
constexpr Rgb BottomLeft{40, 40, 200};
constexpr Rgb BottomRight{200, 200, 40};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

// Four quadrants of their own colour, so the picture's top row and left edge show.
gfxtest::Bytes TitlePicture() {
  gfxtest::Bytes pixels;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const bool top = y < PictureHeight / 2, left = x < PictureWidth / 2;
      const Rgb c = top ? (left ? TopLeft : TopRight) : (left ? BottomLeft : BottomRight);
      pixels.insert(pixels.end(), {std::uint8_t(c.R), std::uint8_t(c.G), std::uint8_t(c.B), 255});
    }
  }
  return pixels;
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

struct Screen {
  std::vector<Rgb> Pixels;
  Rgb At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Side + x]; }
};

// The window's client area as the server holds it.
Screen Grab(Display* display, Window window) {
  Screen screen;
  XImage* image = XGetImage(display, window, 0, 0, Side, Side, AllPlanes, ZPixmap);
  if (image == nullptr) return screen;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      screen.Pixels.push_back({int((p & image->red_mask) >> 16), int((p & image->green_mask) >> 8),
                               int(p & image->blue_mask)});
    }
  }
  XDestroyImage(image);
  return screen;
}

class GameScreen : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::ScratchFolder() + "/game";
    std::filesystem::create_directory(folder_);
    std::filesystem::copy_file(VEXMOOR_GAME_BINARY, folder_ + "/vexmoor");
    gfxtest::WriteScratch("game/title.gfx",
                          gfxtest::GfxFile(PictureWidth, PictureHeight, TitlePicture()));
    // Sound, when there is any, goes nowhere.
    gfxtest::WriteScratch("alsoft.conf",
                          {'[', 'g', 'e', 'n', 'e', 'r', 'a', 'l', ']', '\n', 'd', 'r',
                           'i', 'v', 'e', 'r', 's', '=', 'n', 'u', 'l', 'l',  '\n'});
    setenv("ALSOFT_CONF", (gfxtest::ScratchFolder() + "/alsoft.conf").c_str(), 1);
    // As for every GL test: no shared on-disk shader cache, whose writer thread now and then
    // crashes LeakSanitizer's check when the game exits.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }

  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
  }

  void Start() {
    game_ = fork();
    if (game_ == 0) {
      const std::string binary = folder_ + "/vexmoor";
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Waits for the game to end by itself and gives its exit status, or -1.
  int Finish(double seconds) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(game_, &status, WNOHANG) == game_; }, seconds);
    if (!ended) return -1;
    game_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string folder_;
  pid_t game_ = 0;
  Display* display_ = nullptr;
};

TEST_F(GameScreen, TitlePictureThenTheShipAfterAClick) {
  Start();
  std::string id;
  ASSERT_TRUE(WaitFor(
      [&] {
        return !(id = Output("xdotool search --onlyvisible --name '^Vexmoor$' 2>/dev/null"))
                    .empty();
      },
      15))
      << "the game window never appeared";
  const Window window = std::stoul(id.substr(0, id.find('\n')));

  // The title picture fills the window, its first row at the top.
  Screen title;
  const bool titled = WaitFor(
      [&] {
        title = Grab(display_, window);
        return !title.Pixels.empty() && title.At(128, 128) == TopLeft &&
               title.At(384, 384) == BottomRight;
      },
      10);
  ASSERT_FALSE(title.Pixels.empty());
  EXPECT_TRUE(titled);
  EXPECT_EQ(title.At(128, 128), TopLeft);
  EXPECT_EQ(title.At(384, 128), TopRight);
  EXPECT_EQ(title.At(128, 384), BottomLeft);
  EXPECT_EQ(title.At(384, 384), BottomRight);
  EXPECT_EQ(Output("xdotool getwindowname " + std::to_string(window)), "Vexmoor");

  ASSERT_EQ(
      std::system(
          ("xdotool mousemove --window " + std::to_string(window) + " 100 100 click 1").c_str()),
      0);

  // The ship at rest in the middle of the field, nose down: white on black.
  Screen game;
  const bool playing = WaitFor(
      [&] {
        game = Grab(display_, window);
        return !game.Pixels.empty() && game.At(256, 256 + 17) == White &&
               game.At(128, 128) == Black;
      },
      10);
  ASSERT_FALSE(game.Pixels.empty());
  EXPECT_TRUE(playing);
  EXPECT_EQ(game.At(256, 256 + 17), White);  // just short of the nose
  EXPECT_EQ(game.At(256, 256 + 24), Black);  // beyond it
  EXPECT_EQ(game.At(256, 256 + 8), Black);   // inside the outline
  EXPECT_EQ(game.At(128, 128), Black);       // the title picture is gone
  EXPECT_EQ(game.At(384, 384), Black);
  EXPECT_EQ(Output("xdotool getwindowname " + std::to_string(window)), "Vexmoor -- Score: 0");

  ASSERT_TRUE(standin::SendCloseRequest(window));
  EXPECT_EQ(Finish(10), 0);
}

}  // namespace
