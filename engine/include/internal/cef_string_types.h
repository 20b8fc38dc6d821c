// The C string structures and their functions, exported by libcef.dll.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_TYPES_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_TYPES_H_

#include <stddef.h>

#include "include/base/cef_basictypes.h"
#include "include/internal/cef_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// `dtor` travels with the text so that it is freed by the allocator it came from; a null `dtor`
// marks borrowed text.
typedef struct _cef_string_utf8_t {
  char* str;
  // Counts bytes without a terminator: U+00E9 has length 2 here and 1 in the UTF-16 structure.
  size_t length;
  void (*dtor)(char* str);
} cef_string_utf8_t;

typedef struct _cef_string_utf16_t {
  char16* str;
  // Counts 16-bit units, so a character above U+FFFF adds 2.
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;

// Just an alias: the compiler does not tell it from a pointer to a structure owned elsewhere.
typedef cef_string_utf16_t* cef_string_userfree_utf16_t;

// Return non-zero on success; ill-formed input becomes U+FFFD.
CEF_EXPORT int cef_string_utf8_to_utf16(const char* src,
                                        size_t src_len,
                                        cef_string_utf16_t* output);
CEF_EXPORT int cef_string_utf16_to_utf8(const char16* src,
                                        size_t src_len,
                                        cef_string_utf8_t* output);
// With `copy` zero the output only points at `src`, which must then outlive it.
CEF_EXPORT int cef_string_utf16_set(const char16* src,
                                    size_t src_len,
                                    cef_string_utf16_t* output,
                                    int copy);
CEF_EXPORT int cef_string_utf8_set(const char* src,
                                   size_t src_len,
                                   cef_string_utf8_t* output,
                                   int copy);
// Frees the text and not the structure, which may be a member of a larger one.
CEF_EXPORT void cef_string_utf16_clear(cef_string_utf16_t* str);
CEF_EXPORT void cef_string_utf8_clear(cef_string_utf8_t* str);

#ifdef __cplusplus
}
#endif

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_TYPES_H_
