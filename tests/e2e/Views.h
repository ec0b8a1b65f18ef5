// What the two views should look like on the real screen, judged from a screenshot.
#pragma once

#include <string>

#include "tests/support/e2e/Screenshot.h"

namespace e2e {

// The title picture of the game folder as the 512 x 512 view shows it: stretched over the window
// with linear filtering, its first row at the top. Empty when the file cannot be read.
standin::Screenshot ExpectedTitle(const std::string& folder);

// The mean difference of two pictures of the same size, per channel on 0 to 255; 255 when their
// sizes differ.
double MeanDifference(const standin::Screenshot& a, const standin::Screenshot& b);

// The title view without its picture: the whole view white.
bool IsWhite(const standin::Screenshot& shot);

// The game view just after a start: the white ship outline at the centre, and almost nothing else.
bool ShowsShipAtCentre(const standin::Screenshot& shot);

}  // namespace e2e
