// Mesa's shader cache and a full disk: Mesa maps its cache index into memory, and where the
// disk that holds it is full its cache thread dies of SIGBUS at start-up, taking the game with it.
#pragma once

namespace mesa {

// Called before the first GL window is made: when the disk that would hold Mesa's shader cache
// has less room than the cache needs, turns the cache off for this run. The game's few shaders
// are then built afresh each time, which costs milliseconds; nothing is written.
void KeepCacheOffAFullDisk();

}  // namespace mesa
