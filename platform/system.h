// Stand-ins for the operating-system calls the game makes: the clock, sleeping, its own folder,
// the time of day and the existence of a file. Implemented over SDL2 and the C library, or
// over Win32.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace os {

// Called by Main once per loop pass: milliseconds since the system started, a 32-bit count
// that wraps around.
std::uint32_t GetTickCount();

// Called by Main at the end of every loop pass.
void Sleep(std::uint32_t milliseconds);

// Called by Main at start-up, once: the folder that holds the executable, as the system
// gives it (normally ending in FolderSeparator; Main adds one where it is missing).
std::string ExecutableFolder();
#ifdef _WIN32
constexpr char FolderSeparator = '\\';
#else
constexpr char FolderSeparator = '/';
#endif

// Called by LoadTexture before it opens a file.
bool FileExists(const std::string& path);

// Called by LoadTexture after FileExists: opens a data file to read, never blocking; null
// when it is missing or is not a regular file (a folder, a named pipe, a device).
std::FILE* OpenDataFile(const std::string& path);

// Called by DrawGame for each alien: seconds since local midnight, with the fraction.
double TimeOfDay();

}  // namespace os
