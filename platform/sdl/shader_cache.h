// Mesa's shader cache where it cannot be written: Mesa maps its cache index into memory, and
// where the disk that holds it is full its cache thread dies of SIGBUS at start-up, taking the
// game with it; where the folder cannot be made or is no folder, Mesa says so on standard error.
#pragma once

namespace mesa {

// Called before the first GL window is made: finds the cache folder as Mesa will, and when Mesa
// could not make it, could not write in it, or its disk has less room than the cache needs,
// turns the cache off for this run. The game's few shaders are then built afresh each time,
// which costs milliseconds; nothing is written and nothing is said. The deprecated names of
// Mesa's settings are passed on under their current names, which Mesa takes without a word.
void KeepCacheWhereItCanBeWritten();

}  // namespace mesa
