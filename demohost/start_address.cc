/*
 * Turns the wide command-line tail into the UTF-8 address to open. WideToUtf8 walks the UTF-16
 * units, joins surrogate pairs and has AppendUtf8 encode each code point; StartAddressFromTail
 * falls back on the default only when the result is empty, so a tail of one blank is kept.
 */
#include "start_address.h"

#include <cstdint>

const char kDefaultStartAddress[] = "https://meet.jit.si/QuillaneDemoRoom";

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsLeadSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsTrailSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The lead byte's high bits tell the length, and each later byte carries six bits. U+20AC takes
// three bytes: E2 82 AC.
void AppendUtf8(char32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

// An ill-formed tail has no UTF-8 form; rather than refuse the whole address,
// each unpaired surrogate is replaced by U+FFFD, as the engine itself does
// with ill-formed text.
std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  if (!text)
    return out;
  for (const wchar_t* unit = text; *unit; ++unit) {
    const char32_t first = static_cast<char16_t>(*unit);
    // Looking one unit ahead stays inside the string: the current unit is not the terminator, and
    // a terminator read here is no trail surrogate.
    if (IsLeadSurrogate(first) &&
        IsTrailSurrogate(static_cast<char16_t>(unit[1]))) {
      const char32_t second = static_cast<char16_t>(*++unit);
      // Each half gives ten bits above 0x10000: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The increment above has already consumed the trail unit.
      AppendUtf8(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), &out);
    } else if (IsLeadSurrogate(first) || IsTrailSurrogate(first)) {
      AppendUtf8(kReplacementCharacter, &out);
    } else {
      AppendUtf8(first, &out);
    }
  }
  return out;
}

std::string StartAddressFromTail(const wchar_t* command_line_tail) {
  std::string address = WideToUtf8(command_line_tail);
  if (address.empty())
    address = kDefaultStartAddress;
  return address;
}
