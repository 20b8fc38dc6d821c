/*
 * Converts between UTF-16 text and the byte strings of the script engine. Going in, each code unit
 * is encoded by itself; coming back, sequences are checked and decoded, and surrogates rejoin
 * simply by standing next to each other.
 */
#include "libcef/renderer/script_strings.h"

namespace cef_engine {

namespace {

// Unit 0x20AC becomes E2 82 AC. The surrogate 0xD83D gets no special treatment and becomes ED A0
// BD.
void AppendUnit(unsigned int unit, std::string* out) {
  if (unit < 0x80) {
    out->push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out->push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead < 0xE0)
    return 2;
  if (lead >= 0xE0 && lead < 0xF0)
    return 3;
  if (lead >= 0xF0 && lead < 0xF5)
    return 4;
  return 0;
}

}  // namespace

std::string ToScriptString(const CefString& text) {
  std::string out;
  out.reserve(text.length());
  const char16* units = text.c_str();
  for (size_t i = 0; i < text.length(); ++i)
    AppendUnit(static_cast<unsigned short>(units[i]), &out);
  return out;
}

CefString FromScriptString(const char* data, size_t length) {
  std::wstring out;
  out.reserve(length);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  while (i < length) {
    const int size = SequenceLength(bytes[i]);
    bool ok = size > 0 && i + size <= length;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F and 0x07 for sizes 2, 3 and 4.
    unsigned int code = size == 1 ? bytes[i] : bytes[i] & (0x7F >> size);
    for (int k = 1; ok && k < size; ++k) {
      ok = (bytes[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80 and codes above U+10FFFF.
    if (ok && ((size == 3 && code < 0x800) || (size == 4 && code < 0x10000) ||
               code > 0x10FFFF)) {
      ok = false;
    }
    if (!ok) {
      out.push_back(L'\xFFFD');
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // found.
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which gives D83D and DE00.
      code -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(code));
    }
    i += size;
  }
  return CefString(out);
}

}  // namespace cef_engine
