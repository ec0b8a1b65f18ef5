// Pictures of what an X window shows, taken from the server with XGetImage, and written as PNG:
// the end-to-end tests look at the game's pixels this way, and keep the pictures as test output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct Screenshot {
  int Width = 0;                    // pixels
  int Height = 0;                   // pixels
  std::vector<std::uint8_t> Rgb;    // 3 bytes a pixel, top row first
};

// The window's contents as the server named by DISPLAY holds them, over a connection of its own;
// empty (Width 0) when the window cannot be read.
Screenshot GrabWindow(unsigned long window);

// Writes the picture as a PNG file; false when it cannot be written.
bool WritePng(const Screenshot& shot, const std::string& path);

}  // namespace standin
