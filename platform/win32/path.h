// Paths on Windows: the game holds them as UTF-8, and Windows takes and gives them in UTF-16
// through the wide-character calls, so that a folder named in any script works whatever the
// system's code page. Shared by the system calls and the sound library's decoders.
#pragma once

#include <windows.h>

#include <string>

namespace os {
namespace win32 {

// Called by FileExists and OpenToRead: a UTF-8 path as Windows' wide calls take it; empty when
// the bytes are not UTF-8.
std::wstring WidePath(const std::string& utf8);

// Called by ExecutableFolder: a path from Windows' wide calls as the game holds it.
std::string Utf8Path(const wchar_t* wide, std::size_t length);

// Called by OpenDataFile and the sound library's OpenDecoder: opens a file to read, sharing it
// with other programs that read, write, rename or delete it, never creating one;
// INVALID_HANDLE_VALUE when it cannot be opened or its name is not UTF-8.
HANDLE OpenToRead(const std::string& utf8);

}  // namespace win32
}  // namespace os
