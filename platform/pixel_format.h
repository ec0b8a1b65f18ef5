// The ladder of pixel formats a backend climbs down when the display lacks the game's request:
// written once here, and mapped by each backend to its own calls (SDL's GL attributes before
// the window is made, GDI's ChoosePixelFormat and DescribePixelFormat on the window's DC).
#pragma once

namespace os {

// One rung: the least a format must have. 0 means "any".
struct FormatRung {
  int ChannelBits;  // bits of each of red, green and blue
  int AlphaBits;
  int DepthBits;
  bool DoubleBuffer;
};

// The first rung is the game's own request (8 bits a channel, 24 alpha bits, which few
// displays have, 32 depth bits, double-buffered); each later one gives up a little more, alpha
// first, then depth, down to any GL format at all, single-buffered last.
constexpr FormatRung FormatLadder[] = {
    {8, 24, 32, true}, {8, 8, 32, true}, {8, 8, 24, true}, {8, 0, 24, true},
    {8, 8, 16, true},  {8, 0, 16, true}, {0, 0, 0, true},  {0, 0, 0, false},
};

constexpr int ChannelsOfColour = 3;  // red, green and blue, which a format's colour bits count

}  // namespace os
