// The exported C string functions. Conversions replace each ill-formed
// sequence with U+FFFD the way Chromium does (one per maximal invalid
// subpart), so that text never silently disappears, and return 0 when they
// had to.
#include "include/internal/cef_string_types.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "libcef/common/utf_convert.h"

namespace {

// Pairs with the malloc in SetString. The pointer is stored as the string's dtor, so the text is
// released by the same runtime that allocated it.
void FreeUtf16(char16* str) {
  std::free(str);
}

void FreeUtf8(char* str) {
  std::free(str);
}

// Shared body of both set functions. With `copy` the output owns a terminated duplicate; without
// it the output only borrows `src`, and its dtor stays null so that nobody frees it. `output` must
// be initialised, since its old dtor and str are read. An empty or null `src` resets the output
// and counts as success.
template <typename Char, typename Str>
int SetString(const Char* src,
              size_t src_len,
              Str* output,
              int copy,
              void (*dtor)(Char*)) {
  if (!output)
    return 0;
  Char* text = const_cast<Char*>(src);
  void (*text_dtor)(Char*) = nullptr;
  if (copy && src && src_len) {
    // Copied before the old text goes: `src` may be that text.
    text = static_cast<Char*>(std::malloc((src_len + 1) * sizeof(Char)));
    // Nothing has been touched yet, so on failure the output keeps its old text.
    if (!text)
      return 0;
    std::memcpy(text, src, src_len * sizeof(Char));
    text[src_len] = 0;
    text_dtor = dtor;
  }
  if (output->dtor && output->str)
    output->dtor(output->str);
  if (!src || !src_len) {
    output->str = nullptr;
    output->length = 0;
    output->dtor = nullptr;
    return 1;
  }
  output->str = text;
  output->length = src_len;
  output->dtor = text_dtor;
  return 1;
}

}  // namespace

extern "C" {

int cef_string_utf16_set(const char16* src,
                         size_t src_len,
                         cef_string_utf16_t* output,
                         int copy) {
  return SetString(src, src_len, output, copy, &FreeUtf16);
}

int cef_string_utf8_set(const char* src,
                        size_t src_len,
                        cef_string_utf8_t* output,
                        int copy) {
  return SetString(src, src_len, output, copy, &FreeUtf8);
}

// A null source takes the reset branch of SetString: owned text is freed, borrowed text is just
// forgotten, and a second clear does nothing.
void cef_string_utf16_clear(cef_string_utf16_t* str) {
  cef_string_utf16_set(nullptr, 0, str, 0);
}

void cef_string_utf8_clear(cef_string_utf8_t* str) {
  cef_string_utf8_set(nullptr, 0, str, 0);
}

int cef_string_utf8_to_utf16(const char* src,
                             size_t src_len,
                             cef_string_utf16_t* output) {
  std::wstring wide;
  const bool well_formed = cef_engine::ConvertUtf8ToWide(
      std::string(src ? src : "", src ? src_len : 0), &wide);
  // The text is stored even when the input was ill-formed, so a return of 0 does not mean that the
  // output is empty. It must be copied because `wide` dies with this call.
  const int written = cef_string_utf16_set(
      reinterpret_cast<const char16*>(wide.data()), wide.size(), output, 1);
  return well_formed ? written : 0;
}

int cef_string_utf16_to_utf8(const char16* src,
                             size_t src_len,
                             cef_string_utf8_t* output) {
  std::string utf8;
  // The casts between char16 and wchar_t hold because both are 16 bits wide on Windows.
  const bool well_formed = cef_engine::ConvertWideToUtf8(
      std::wstring(reinterpret_cast<const wchar_t*>(src ? src : L""),
                   src ? src_len : 0),
      &utf8);
  const int written = cef_string_utf8_set(utf8.data(), utf8.size(), output, 1);
  return well_formed ? written : 0;
}

}  // extern "C"
