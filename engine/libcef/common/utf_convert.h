// UTF-8 <-> UTF-16 with ill-formed input replaced by U+FFFD.
#ifndef CEF_LIBCEF_COMMON_UTF_CONVERT_H_
#define CEF_LIBCEF_COMMON_UTF_CONVERT_H_

#include <string>

namespace cef_engine {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

// As above; false when the input was ill-formed (the output is still whole).
bool ConvertUtf8ToWide(const std::string& utf8, std::wstring* wide);
bool ConvertWideToUtf8(const std::wstring& wide, std::string* utf8);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_UTF_CONVERT_H_
