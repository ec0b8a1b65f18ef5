// The pads over SDL's game controllers, for the SDL display (see platform/pad.h).
#pragma once

#include <SDL.h>

namespace os::sdl {

// Called by ShowGameWindow: starts SDL's game controllers, with SDL's own mapping database.
// Without them the game goes on as it would with no pad, and says nothing.
void StartPads();

// Called by the message processing for each event: true when it was a pad's, now handled.
bool HandlePadEvent(const SDL_Event& event);

}  // namespace os::sdl
