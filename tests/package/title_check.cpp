// vexmoor-title-check: whether a screenshot of the game window shows the title picture of a game
// folder, as the title view draws it. For the package tests, which start the installed game.
//   vexmoor-title-check SCREENSHOT.png GAME-FOLDER
// Exit status 0 when it does, 1 when it does not, 2 when a file cannot be read.
#include <cstdio>

#include <stb_image.h>

#include "tests/e2e/Views.h"

namespace {

constexpr double TitleLikeness =
    8;  // mean difference per channel, out of 255, as the e2e tests allow

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexmoor-title-check SCREENSHOT.png GAME-FOLDER\n");
    return 2;
  }
  e2e::Screenshot shot;
  int channels = 0;
  stbi_uc* pixels = stbi_load(argv[1], &shot.Width, &shot.Height, &channels, 3);
  if (!pixels) {
    std::fprintf(stderr, "vexmoor-title-check: cannot read %s\n", argv[1]);
    return 2;
  }
  shot.Rgb.assign(pixels, pixels + static_cast<std::size_t>(shot.Width) *
                                       static_cast<std::size_t>(shot.Height) * 3);
  stbi_image_free(pixels);
  const e2e::Screenshot title = e2e::ExpectedTitle(argv[2]);
  if (title.Rgb.empty()) {
    std::fprintf(stderr, "vexmoor-title-check: no title picture in %s\n", argv[2]);
    return 2;
  }
  const double difference = e2e::MeanDifference(shot, title);
  std::printf("mean difference from the title picture: %.2f of 255 (at most %.0f passes)\n",
              difference, TitleLikeness);
  return difference < TitleLikeness ? 0 : 1;
}
