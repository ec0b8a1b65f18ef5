// vexmoor.exe as Windows reads it before it starts, checked under Wine by Windows' own calls: its
// icon at the usual sizes (the images of the icon file the build drew), its version from the
// project, its manifest (Windows 10 and 11, per-monitor DPI aware), and, in the zip, no debug
// sections and no link timestamp. Run by tests/package/windows_zip_test.sh on the exe it unpacks:
//   win32_exe_test.exe --exe=PATH-TO-VEXMOOR.EXE
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::wstring ExePath;

std::vector<std::uint8_t> ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// The exe loaded as Windows loads a file for its resources only.
struct Resources {
  Resources() {
    Module = LoadLibraryExW(ExePath.c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  ~Resources() {
    if (Module) FreeLibrary(Module);
  }
  std::vector<std::uint8_t> Get(const wchar_t* type, int id) const {
    HRSRC found = FindResourceW(Module, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(Module, found)));
    return data ? std::vector<std::uint8_t>(data, data + SizeofResource(Module, found))
                : std::vector<std::uint8_t>{};
  }
  HMODULE Module = nullptr;
};

// The icon group lists the icon file's images in its order, and each image resource holds the
// same bytes as the file's.
TEST(WindowsExe, HasTheIconOfTheIconFileAtTheUsualSizes) {
  const Resources exe;
  ASSERT_NE(exe.Module, nullptr) << "cannot load the exe's resources";
  const std::vector<std::uint8_t> group = exe.Get(MAKEINTRESOURCEW(14), 1);  // RT_GROUP_ICON
  // The build machine's root is Z: under Wine.
  const std::vector<std::uint8_t> ico = ReadFile(std::filesystem::path("Z:" VEXMOOR_ICO).wstring());
  ASSERT_GE(group.size(), 6u) << "no icon";
  ASSERT_GE(ico.size(), 6u) << "no icon file at " << VEXMOOR_ICO;
  const int sizes[] = {16, 24, 32, 48, 64, 256};
  ASSERT_EQ(Field(group, 4, 2), std::size(sizes));
  ASSERT_EQ(Field(ico, 4, 2), std::size(sizes));
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const std::size_t entry = 6 + 14 * i,
                      fileEntry = 6 + 16 * i;  // the group's entries end in an id
    EXPECT_EQ(group.at(entry), sizes[i] % 256) << sizes[i];
    const std::vector<std::uint8_t> image =
        exe.Get(MAKEINTRESOURCEW(3), static_cast<int>(Field(group, entry + 12, 2)));
    const std::size_t offset = Field(ico, fileEntry + 12, 4), bytes = Field(ico, fileEntry + 8, 4);
    ASSERT_LE(offset + bytes, ico.size());
    EXPECT_EQ(image, std::vector<std::uint8_t>(ico.begin() + static_cast<long>(offset),
                                               ico.begin() + static_cast<long>(offset + bytes)))
        << "the image of " << sizes[i] << " pixels is not the icon file's";
  }
  // Windows draws it at the caption's size: transparent in the corner, the ship white in the
  // middle.
  HICON icon =
      static_cast<HICON>(LoadImageW(exe.Module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = 32;
  header.bmiHeader.biHeight = -32;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  std::vector<std::uint8_t> bgra(32 * 32 * 4);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDIBits(screen, info.hbmColor, 0, 32, bgra.data(), &header, DIB_RGB_COLORS), 32);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  EXPECT_EQ(bgra[3], 0) << "the corner is not clear";
  int white = 0;
  for (int y = 0; y < 32; ++y)
    white += bgra[(static_cast<std::size_t>(y) * 32 + 16) * 4 + 1] >= 200;
  EXPECT_GT(white, 0) << "no white down the middle";
}

std::wstring Text(const std::vector<std::uint8_t>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), name, &value, &length) || length == 0) return L"";
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(WindowsExe, CarriesTheProjectsVersion) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(ExePath.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information";
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(ExePath.c_str(), 0, size, block.data()));
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
  const auto* version = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  EXPECT_EQ(version->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(version->dwFileVersionMS,
            static_cast<DWORD>(VEXMOOR_VERSION_MAJOR << 16 | VEXMOOR_VERSION_MINOR));
  EXPECT_EQ(version->dwFileVersionLS, static_cast<DWORD>(VEXMOOR_VERSION_PATCH << 16));
  EXPECT_EQ(version->dwProductVersionMS, version->dwFileVersionMS);
  EXPECT_EQ(version->dwFileType, static_cast<DWORD>(VFT_APP));
  const struct {
    const wchar_t* Name;
    std::wstring Value;
  } strings[] = {
      {L"\\StringFileInfo\\040904B0\\ProductName", L"Vexmoor"},
      {L"\\StringFileInfo\\040904B0\\ProductVersion", L"" VEXMOOR_VERSION},
      {L"\\StringFileInfo\\040904B0\\FileVersion", L"" VEXMOOR_VERSION},
      {L"\\StringFileInfo\\040904B0\\OriginalFilename", L"vexmoor.exe"},
  };
  for (const auto& s : strings)
    EXPECT_EQ(Text(block, s.Name), s.Value) << std::filesystem::path(s.Name).string();
}

// Windows reads the manifest into an activation context when it starts the exe: the same here.
TEST(WindowsExe, ItsManifestNamesWindows10AndDrawsAtEachMonitorsPixels) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = ExePath.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);  // the manifest a process is started with
  HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE)
      << "no manifest that Windows accepts, error " << GetLastError();
  const struct {
    const wchar_t* Setting;
    const wchar_t* Namespace;
    std::wstring Value;
  } settings[] = {
      {L"dpiAware", L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"true/pm"},
      {L"dpiAwareness", L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
       L"PerMonitorV2, PerMonitor"},
  };
  for (const auto& s : settings) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    EXPECT_TRUE(
        QueryActCtxSettingsW(0, context, s.Namespace, s.Setting, value, std::size(value), &written))
        << std::filesystem::path(s.Setting).string();
    EXPECT_EQ(std::wstring(value), s.Value) << std::filesystem::path(s.Setting).string();
  }
  ReleaseActCtx(context);

  const std::vector<std::uint8_t> bytes = Resources().Get(MAKEINTRESOURCEW(24), 1);  // RT_MANIFEST
  const std::string manifest(bytes.begin(), bytes.end());
  EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
            std::string::npos)
      << "Windows 10 and 11 are not named";
  EXPECT_NE(manifest.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
}

// The PE file itself: no section of debug information, no symbol table, and a link time of 0, so
// that two builds of the same source give the same bytes.
TEST(WindowsExe, IsStrippedAndUndated) {
  const std::vector<std::uint8_t> pe = ReadFile(ExePath);
  ASSERT_GE(pe.size(), 0x40u);
  ASSERT_EQ(pe[0], 'M');
  const std::size_t header = Field(pe, 0x3c, 4);
  ASSERT_EQ(Field(pe, header, 4), 0x4550u) << "no PE header";
  const std::size_t coff = header + 4;
  EXPECT_EQ(Field(pe, coff + 4, 4), 0u) << "the link time is stamped in";
  EXPECT_EQ(Field(pe, coff + 8, 4), 0u) << "a symbol table is left";
  const int sections = static_cast<int>(Field(pe, coff + 2, 2));
  const std::size_t table = coff + 20 + Field(pe, coff + 16, 2);
  std::vector<std::string> names;
  for (int i = 0; i < sections; ++i) {
    const char* name =
        reinterpret_cast<const char*>(&pe.at(table + 40 * static_cast<std::size_t>(i)));
    names.emplace_back(name, strnlen(name, 8));
  }
  EXPECT_NE(std::find(names.begin(), names.end(), ".rsrc"), names.end());
  // Long section names, the debug sections' among them, stand in the symbol table's strings as /N.
  for (const std::string& name : names)
    EXPECT_TRUE(name.rfind(".debug", 0) != 0 && name.rfind("/", 0) != 0) << "section " << name;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i)
    if (std::wcsncmp(wide[i], L"--exe=", 6) == 0) ExePath = wide[i] + 6;
  LocalFree(wide);
  if (ExePath.empty()) {
    std::fprintf(stderr, "usage: win32_exe_test --exe=PATH-TO-VEXMOOR.EXE\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
