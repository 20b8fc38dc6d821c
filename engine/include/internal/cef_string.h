// cef_string_t is UTF-16, as in CEF's default build.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include "include/internal/cef_string_types.h"

#ifdef __cplusplus
#include "include/internal/cef_string_wrappers.h"
// For C++ only, like the class behind it; C code works with the structures and functions.
typedef CefStringUTF16 CefString;
#endif

// The names without a width all mean UTF-16, so these aliases, both macros and CefString must
// change together.
typedef char16 cef_char_t;
typedef cef_string_utf16_t cef_string_t;
typedef cef_string_userfree_utf16_t cef_string_userfree_t;
#define cef_string_set cef_string_utf16_set
#define cef_string_clear cef_string_utf16_clear

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_H_
