// The directory of the file this library was loaded from.
#ifndef QLN_LIBRARY_MODULE_DIRECTORY_H_
#define QLN_LIBRARY_MODULE_DIRECTORY_H_

#include <windows.h>

#include <string>

namespace qln {

// The module's directory in UTF-8, without a trailing backslash; empty when
// the platform cannot tell, after one line on the standard error stream.
std::string GetModuleDirectory();

// The pure parts, apart so that they can be checked on sample paths.
// `path` up to its terminator (or its end) in UTF-8.
std::string Utf16ToUtf8(const wchar_t* path);
// Everything before the last backslash; the whole path when it has none.
std::string DirectoryOfPath(const std::string& utf8_path);
// "<message><error as signed decimal>\n".
std::string ModuleErrorLine(const char* message, DWORD error);

}  // namespace qln

#endif  // QLN_LIBRARY_MODULE_DIRECTORY_H_
