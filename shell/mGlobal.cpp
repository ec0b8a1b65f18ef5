// Start-up, the fixed-step main loop and shutdown, and the game state they share.
#include "shell/mGlobal.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "audio/mAudio.h"
#include "graphics/mDrawing.h"
#include "graphics/mGL.h"
#include "platform/display.h"
#include "platform/system.h"
#include "shell/DataFiles.h"
#include "window/fViewport.h"
#include "world/mPhysics.h"

namespace mGlobal {

int GameState = 0;

namespace {

constexpr float MusicPan = 0.0f;
constexpr float MusicVolume = 0.5f;
constexpr float MusicPitch = 1.0f;

constexpr int StepMilliseconds = 10;
constexpr std::int32_t StallMilliseconds = 1000;  // a gap this long or longer is dropped whole
constexpr std::uint32_t PassSleepMilliseconds = 1;
constexpr GLbitfield ClearMask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

std::string AssetPath;             // the executable's folder, ending in its separator
bool DisplayHeld = false;          // the screen is held on and its screensaver off: a game is on
std::uint32_t LastTick = 0;        // the counter at the previous pass, milliseconds
std::int32_t StepAccumulator = 0;  // counted but not yet stepped, milliseconds

std::string FolderOfExecutable() {
  std::string folder = os::ExecutableFolder();
  if (folder.empty() || folder.back() != os::FolderSeparator) folder += os::FolderSeparator;
  return folder;
}

// The screensaver may start on the title screen, never during a game; the state is looked at
// once a pass, after the messages and steps that may have changed it.
void HoldDisplayWhilePlaying() {
  const bool playing = GameState == StatePlaying;
  if (playing == DisplayHeld) return;
  DisplayHeld = playing;
  os::SetThreadExecutionState(playing ? os::ES_CONTINUOUS | os::ES_DISPLAY_REQUIRED
                                      : os::ES_CONTINUOUS);
}

void RunPass() {
  const std::uint32_t tick = os::GetTickCount();
  // The unsigned difference wraps with the counter; read as signed, a counter that went
  // backwards gives a negative gap.
  const auto difference = static_cast<std::int32_t>(tick - LastTick);
  LastTick = tick;
  if (difference > 0 && difference < StallMilliseconds) {
    StepAccumulator += difference;
    if (StepAccumulator > StepMilliseconds) {
      // A swap that shows nothing because the window has had another size leaves the pass
      // without a frame: one drawn now would be drawn at whatever size the window has at this
      // moment, which something outside may have made far more than the GL can draw.
      const bool drawing = os::SwapBuffers(os::GetGameDC());
      while (StepAccumulator > StepMilliseconds) {
        StepAccumulator -= StepMilliseconds;
        if (GameState == StatePlaying) mPhysics::StepWorld(StepMilliseconds);
      }
      if (drawing) {
        glClear(ClearMask);
        if (GameState == StatePlaying) mDrawing::DrawGame();
        if (GameState == StateTitle) mDrawing::DrawTitle();
      }
    }
  }
  os::Sleep(PassSleepMilliseconds);
  os::ProcessMessages();
  HoldDisplayWhilePlaying();
}

}  // namespace

void Main() {
  AssetPath = FolderOfExecutable();
  fViewport::Show();
  os::ProcessMessages();
  mGL::InitGL(os::GetGameDC());
  mAudio::InitAudio();
  for (const TextureSlot& texture : TextureSlots) {
    mGL::LoadTexture(AssetPath + texture.File, texture.Slot, texture.Filter);
  }
  for (const SoundSlot& sound : SoundSlots) {
    mAudio::LoadSound(AssetPath + sound.File, sound.Slot, sound.IsSample, sound.Looping);
  }
  // A window closed while all this was loading has already asked to quit; the title screen
  // must not override that, or the program would run on with no window.
  if (GameState != StateQuit) GameState = StateTitle;
  mAudio::PlayMusic(MusicSlot, MusicPan, MusicVolume, MusicPitch);

  LastTick = 0;
  StepAccumulator = 0;
  while (GameState >= 0) RunPass();

  mGL::ShutdownGL();
  mAudio::ShutdownAudio();
}

}  // namespace mGlobal
