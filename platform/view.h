// Where the game's window lies in the pixels it is drawn at, when those are not its own: on a
// dense screen, in full screen, in a browser's canvas of another size. The game always draws as
// if its client area (512 x 512 window pixels) were all there is; the backend says, through
// Place, where that area lies in the drawable and how many drawable pixels a window pixel is,
// and the game's viewport, line widths and point sizes are put there (platform/gl_placed.h on
// the desktop, platform/web/GLFixes.h in the browser), as are the mouse's positions before they
// reach a handler. Until a backend places it, the area is the drawable itself at one pixel a
// pixel, and every call goes through unchanged.
#pragma once

namespace os::view {

struct Placement {
  float Scale;  // drawable pixels per window pixel
  int Left;     // drawable pixels from the drawable's left edge to the area's
  int Top;      // from the drawable's top edge to the area's (the mouse counts downwards)
  int Bottom;   // from the drawable's bottom edge to the area's (GL counts upwards)
};

struct Rect {
  int X;  // GL's window coordinates: from the bottom-left corner
  int Y;
  int Width;
  int Height;
};

// The area in a window of its own size, drawn at density drawable pixels a window pixel: at the
// window's lower-left corner, as GL puts it, and at its top-left for the mouse.
Placement Windowed(float density);

// The area (areaWidth x areaHeight window pixels) as large as fits a drawable of
// drawableWidth x drawableHeight pixels, its shape kept and centred, with bars beside it.
Placement Letterboxed(int drawableWidth, int drawableHeight, int areaWidth, int areaHeight);

// Called by the backend whenever the drawable changes size or the window goes into full screen
// or out of it, before the game's Form_Resize sets its viewport again.
void Place(const Placement& placement);
const Placement& Current();

// A viewport the game asks for, in the drawable's pixels.
Rect Placed(const Rect& asked);
// A line width or point size the game asks for, in window pixels, in drawable pixels.
float Scaled(float pixels);
// A position in the drawable's pixels from its top-left corner, in window pixels of the area.
float AreaX(float drawableX);
float AreaY(float drawableY);

}  // namespace os::view
