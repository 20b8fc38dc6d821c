// Duktape keeps strings as CESU-8: every UTF-16 code unit on its own, so a
// surrogate pair is two three-byte sequences. These convert at the border.
#ifndef CEF_LIBCEF_RENDERER_SCRIPT_STRINGS_H_
#define CEF_LIBCEF_RENDERER_SCRIPT_STRINGS_H_

#include <string>

#include "include/internal/cef_string.h"

namespace cef_engine {

std::string ToScriptString(const CefString& text);
// Accepts CESU-8 and plain UTF-8; ill-formed bytes become U+FFFD.
CefString FromScriptString(const char* data, size_t length);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_SCRIPT_STRINGS_H_
