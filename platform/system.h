// Stand-ins for the operating-system calls the game makes: the clock, sleeping, its own folder,
// the time of day, the existence of a file and the opening of a data file. Implemented over
// SDL2 and the C library, over Win32, or over emscripten in the browser. One thread calls them
// all; none of them fails loudly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace os {

// Called by Main once per loop pass: milliseconds since a fixed moment at or before the
// program's start, a 32-bit count that wraps around from 4294967295 to 0. Only differences
// matter to the game, taken in unsigned 32-bit arithmetic. On Linux and Windows the moment is
// the system's start, in the browser the page's load (the page is the game's whole system).
// It never goes back, and it moves in single milliseconds: a count that stepped coarsely (the
// 10 to 16 ms of some system timers) would bunch the 10 ms steps and the picture would judder.
std::uint32_t GetTickCount();

// Called by Main at the end of every loop pass: waits at least about the time asked (0 lets
// other work run and returns), and hands control back to whatever delivers the window's events
// and plays the sound meanwhile. In the browser that is essential: the page draws, plays and
// takes input only while the game sleeps, so a Sleep that only spins would freeze it. Once the
// page is going away for good the browser wakes no sleeper again: the sleep under way ends at
// once, and so does every later one, so that the game's last passes see the close.
void Sleep(std::uint32_t milliseconds);

// Called by Main at start-up, once: the folder that holds the executable, as the system
// gives it (normally ending in FolderSeparator; Main adds one where it is missing).
std::string ExecutableFolder();
#ifdef _WIN32
constexpr char FolderSeparator = '\\';
#else
constexpr char FolderSeparator = '/';
#endif

// Called by LoadTexture before it opens a file: true only for a regular file that is there.
bool FileExists(const std::string& path);

// Called by LoadTexture after FileExists: opens a data file to read, never blocking; null
// when it is missing or is not a regular file (a folder, a named pipe, a device).
std::FILE* OpenDataFile(const std::string& path);

// Called by DrawGame for each alien: seconds since local midnight, with the fraction, in
// [0, 86400] (a leap second may reach the end).
double TimeOfDay();

}  // namespace os
