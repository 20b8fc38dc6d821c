/*
 * Converts between UTF-8 and UTF-16 one code point at a time, without the system's conversion
 * functions. DecodeUtf8 feeds AppendUtf16 in one direction; in the other, surrogate pairs are
 * joined and passed to AppendUtf8. Ill-formed input never stops a conversion: it puts a
 * replacement character in the output and turns the result false, which the variants that return a
 * string ignore.
 */
#include "libcef/common/utf_convert.h"

#include <cstdint>

namespace cef_engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf16(uint32_t code_point, std::wstring* out) {
  if (code_point < 0x10000) {
    out->push_back(static_cast<wchar_t>(code_point));
    return;
  }
  // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and whose lower ten bits 0x200
  // give 0xDE00.
  code_point -= 0x10000;
  out->push_back(static_cast<wchar_t>(0xD800 + (code_point >> 10)));
  out->push_back(static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF)));
}

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not checked here; the callers must have replaced them.
void AppendUtf8(uint32_t code_point, std::string* out) {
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

// The range the second byte of a sequence may take, which rules out overlong
// forms, surrogates and values above U+10FFFF.
bool SecondByteValid(unsigned char lead, unsigned char second) {
  // E0 80 would start a value below 0x800, which fits in two bytes.
  if (lead == 0xE0)
    return second >= 0xA0 && second <= 0xBF;
  // ED A0 would start U+D800, the first surrogate.
  if (lead == 0xED)
    return second >= 0x80 && second <= 0x9F;
  if (lead == 0xF0)
    return second >= 0x90 && second <= 0xBF;
  // F4 90 would start U+110000.
  if (lead == 0xF4)
    return second >= 0x80 && second <= 0x8F;
  return second >= 0x80 && second <= 0xBF;
}

// Decodes one code point at `*pos`, advancing past it; a maximal invalid
// subpart gives U+FFFD and clears `*well_formed`.
uint32_t DecodeUtf8(const std::string& s, size_t* pos, bool* well_formed) {
  // `*pos` must be below the size. At least this byte is consumed, so the caller's loop always
  // advances.
  unsigned char lead = static_cast<unsigned char>(s[*pos]);
  ++*pos;
  if (lead < 0x80)
    return lead;
  *well_formed = false;
  int trail;
  uint32_t code_point;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    code_point = lead & 0x07;
  } else {
    // Stray continuation bytes, C0 and C1 (overlong by nature) and F5 to FF cannot start a
    // sequence.
    return kReplacement;
  }
  for (int i = 0; i < trail; ++i) {
    if (*pos >= s.size())
      return kReplacement;
    unsigned char byte = static_cast<unsigned char>(s[*pos]);
    bool valid =
        i == 0 ? SecondByteValid(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
    // The offending byte is not consumed, since it may start the next character: E2 82 41 gives
    // U+FFFD and then "A".
    if (!valid)
      return kReplacement;
    code_point = (code_point << 6) | (byte & 0x3F);
    ++*pos;
  }
  *well_formed = true;
  return code_point;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8) {
  std::wstring wide;
  ConvertUtf8ToWide(utf8, &wide);
  return wide;
}

std::string WideToUtf8(const std::wstring& wide) {
  std::string utf8;
  ConvertWideToUtf8(wide, &utf8);
  return utf8;
}

bool ConvertUtf8ToWide(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  // Enough for any input, because no byte yields more than one UTF-16 unit: four bytes give at
  // most two.
  wide->reserve(utf8.size());
  bool all_well_formed = true;
  size_t pos = 0;
  while (pos < utf8.size()) {
    bool well_formed = true;
    AppendUtf16(DecodeUtf8(utf8, &pos, &well_formed), wide);
    all_well_formed = all_well_formed && well_formed;
  }
  return all_well_formed;
}

bool ConvertWideToUtf8(const std::wstring& wide, std::string* utf8) {
  utf8->clear();
  // Only a starting size: one unit can take up to three bytes, and the string grows as needed.
  utf8->reserve(wide.size());
  bool well_formed = true;
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t unit = static_cast<uint16_t>(wide[i]);
    uint32_t code_point = unit;
    // Zero stands for "no next unit". It is no low surrogate, so a high surrogate at the end is
    // replaced.
    uint32_t next =
        i + 1 < wide.size() ? static_cast<uint16_t>(wide[i + 1]) : 0;
    if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The index then skips the low
      // half, which would otherwise be taken for a lone surrogate.
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      code_point = kReplacement;
      well_formed = false;
    }
    AppendUtf8(code_point, utf8);
  }
  return well_formed;
}

}  // namespace cef_engine
