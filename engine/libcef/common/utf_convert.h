// UTF-8 <-> UTF-16 with ill-formed input replaced by U+FFFD.
#ifndef CEF_LIBCEF_COMMON_UTF_CONVERT_H_
#define CEF_LIBCEF_COMMON_UTF_CONVERT_H_

#include <string>

namespace cef_engine {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_UTF_CONVERT_H_
