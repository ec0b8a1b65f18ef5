// The game's eight data files: what each is called, the slot Main loads it into and how. The
// slots are the numbers the views and the world play from, named where they are used. The build
// reads the file names from the rows below (cmake/DataFiles.cmake): one row a line, the name in
// double quotes.
#pragma once

#include <GL/gl.h>

#include "graphics/mDrawing.h"
#include "world/mPhysics.h"

namespace mGlobal {

struct TextureSlot {
  int Slot;
  const char* File;
  int Filter;  // GL filter for minification and magnification
};

constexpr TextureSlot TextureSlots[] = {
    {mDrawing::TitleSlot, "title.gfx", GL_LINEAR},
    {mDrawing::AliensSlot, "aliens.gfx", GL_NEAREST},
};

constexpr int MusicSlot = 0;  // the theme, played by Main for the whole run

struct SoundSlot {
  int Slot;
  const char* File;
  bool IsSample;  // false: streamed
  bool Looping;
};

constexpr SoundSlot SoundSlots[] = {
    {MusicSlot, "theme.mp3", false, true},
    {mPhysics::SoundShoot, "shoot.wav", true, false},
    {mPhysics::SoundKill, "kill.wav", true, false},
    {mPhysics::SoundSpawn, "spawn.wav", true, false},
    {mPhysics::SoundThrust, "thrust.wav", true, false},
    {mPhysics::SoundBounce, "bounce.wav", true, false},
};

}  // namespace mGlobal
