/*
 * Maps short integer names to the fixed-width standard types and makes char16 the platform's
 * UTF-16 unit: wchar_t on Windows, where it is 16 bits wide, and char16_t elsewhere.
 */
#ifndef CEF_INCLUDE_BASE_CEF_BASICTYPES_H_
#define CEF_INCLUDE_BASE_CEF_BASICTYPES_H_

#include <stddef.h>
#include <stdint.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

#if defined(_WIN32)
typedef wchar_t char16;
#else
typedef char16_t char16;
#endif

#endif  // CEF_INCLUDE_BASE_CEF_BASICTYPES_H_
