/*
 * Finds this library's directory by asking Windows for the module that contains GetModuleDirectory
 * itself, reading that module's file path, converting it to UTF-8 and cutting off the file name.
 * If either module call fails, ReportFailure prints one line and yields the empty string that the
 * caller gets.
 */
#include "module_directory.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace qln {

namespace {

// The platform's classic path limit, the terminator included.
constexpr DWORD kModulePathChars = 260;

std::string ReportFailure(const char* message) {
  // Read the error before anything else can overwrite it.
  const DWORD error = GetLastError();
  const std::string line = ModuleErrorLine(message, error);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return std::string();
}

}  // namespace

std::string Utf16ToUtf8(const wchar_t* path) {
  const int wide_length = static_cast<int>(std::wcslen(path));
  // WideCharToMultiByte treats an input length of 0 as an error.
  if (wide_length == 0)
    return std::string();
  // This call only measures. The length passed leaves out the terminator, so none is counted: C:\é
  // is 4 wide characters and 5 bytes.
  const int length = WideCharToMultiByte(CP_UTF8, 0, path, wide_length, nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, wide_length, &utf8[0], length, nullptr,
                      nullptr);
  return utf8;
}

std::string DirectoryOfPath(const std::string& utf8_path) {
  // A byte search works because no multi-byte UTF-8 character contains a backslash byte.
  const size_t backslash = utf8_path.rfind('\\');
  if (backslash == std::string::npos)
    return utf8_path;
  return utf8_path.substr(0, backslash);
}

std::string ModuleErrorLine(const char* message, DWORD error) {
  return std::string(message) + std::to_string(static_cast<int32_t>(error)) +
         "\n";
}

std::string GetModuleDirectory() {
  HMODULE module = nullptr;
  // The address selects this library and not the host's executable; with the count unchanged, no
  // FreeLibrary is owed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&GetModuleDirectory),
                          &module)) {
    return ReportFailure("GetModuleHandle failed, error = ");
  }
  wchar_t path[kModulePathChars];
  // A path that does not fit arrives cut and terminated; it is used as is.
  if (GetModuleFileNameW(module, path, kModulePathChars) == 0)
    return ReportFailure("GetModuleFileName failed, error = ");
  path[kModulePathChars - 1] = L'\0';
  return DirectoryOfPath(Utf16ToUtf8(path));
}

}  // namespace qln
