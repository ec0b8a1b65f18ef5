// UTF-8 paths over Windows' wide-character calls.
#include "platform/win32/path.h"

namespace os {
namespace win32 {

std::wstring WidePath(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int bytes = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(), length);
  return wide;
}

std::string Utf8Path(const wchar_t* wide, std::size_t length) {
  if (length == 0) return {};
  const int count = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, count, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

HANDLE OpenToRead(const std::string& utf8) {
  const std::wstring wide = WidePath(utf8);
  if (wide.empty()) return INVALID_HANDLE_VALUE;
  // Shared for everything, as a file is on Linux: an editor, a sync client or a scanner that
  // holds it open to write does not keep the game from reading it, nor the game them from it.
  constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return CreateFileW(wide.c_str(), GENERIC_READ, Sharing, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace win32
}  // namespace os
