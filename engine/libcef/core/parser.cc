// Base64 and URI escaping, as CEF's parser functions do them.
#include "include/cef_parser.h"

#include <cstring>
#include <string>

#include "libcef/common/text_codec.h"
#include "libcef/common/utf_convert.h"

namespace {

// Bytes that CefURIEncode leaves as they are. A plus sign is not among them and becomes "%2B", so
// it cannot be mistaken for an encoded space.
bool IsQueryValueSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || std::strchr("-_.!~*'()", c) != nullptr;
}

// Whether `rule` lets the escaped byte `c` be unescaped.
bool MayUnescape(unsigned char c, int rule) {
  // Control bytes stay escaped whatever the rule. This also keeps a zero byte away from strchr
  // below, which would find it as the end of its text.
  if (c < 0x20 || c == 0x7F)
    return false;
  if (c == ' ')
    return (rule & UU_SPACES) != 0;
  if (c == '/' || c == '\\')
    return (rule & UU_PATH_SEPARATORS) != 0;
  if (std::strchr("#$%&+,:;<=>?@[]^`{|}", c))
    return (rule & UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS) != 0;
  // Letters, digits and bytes from 0x80 up land here, so escaped UTF-8 sequences are decoded under
  // every rule that gets this far.
  return true;
}

// Text counts as UTF-8 when the way to wide characters and back reproduces the same bytes.
bool IsValidUtf8(const std::string& bytes) {
  return cef_engine::WideToUtf8(cef_engine::Utf8ToWide(bytes)) == bytes;
}

}  // namespace

CefString CefBase64Encode(const void* data, size_t data_size) {
  return cef_engine::EncodeBase64(data, data_size);
}

// Null stands for empty input, for text that is not Base64 and for text that decodes to no bytes.
CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data) {
  std::string bytes;
  if (data.empty() || !cef_engine::DecodeBase64(data.ToString(), &bytes) ||
      bytes.empty())
    return nullptr;
  return CefBinaryValue::Create(bytes.data(), bytes.size());
}

// Escapes the UTF-8 bytes, not the characters: U+00E9 is C3 A9 and becomes "%C3%A9". The loop
// variable is unsigned so that c >> 4 stays within 0 to 15 as an index into kHex.
CefString CefURIEncode(const CefString& text, bool use_plus) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text.ToString()) {
    if (IsQueryValueSafe(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ' && use_plus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

CefString CefURIDecode(const CefString& text,
                       bool convert_to_utf8,
                       cef_uri_unescape_rule_t unescape_rule) {
  std::string in = text.ToString();
  if (unescape_rule == UU_NONE)
    return text;
  std::string bytes;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+' && (unescape_rule & UU_REPLACE_PLUS_WITH_SPACE)) {
      bytes.push_back(' ');
      continue;
    }
    // Needs two hex digits after the percent sign: "%41" gives 4 * 16 + 1 = 65, "A", while a
    // cut-off "%4" is copied unchanged.
    if (in[i] == '%' && i + 2 < in.size() && cef_engine::HexDigitValue(in[i + 1]) >= 0 &&
        cef_engine::HexDigitValue(in[i + 2]) >= 0) {
      unsigned char c = static_cast<unsigned char>(
          cef_engine::HexDigitValue(in[i + 1]) * 16 + cef_engine::HexDigitValue(in[i + 2]));
      // When the rule forbids it, just the percent sign is copied and the digits follow as
      // ordinary characters, so the escape survives whole. Decoded bytes are not looked at again:
      // "%2541" becomes at most "%41".
      if (MayUnescape(c, unescape_rule)) {
        bytes.push_back(static_cast<char>(c));
        i += 2;
        continue;
      }
    }
    bytes.push_back(in[i]);
  }
  if (convert_to_utf8 && IsValidUtf8(bytes))
    return bytes;
  // Not UTF-8: each byte stands for itself.
  std::wstring latin1;
  // Also taken when the caller did not ask for UTF-8. Byte E9 becomes U+00E9, so no byte is lost.
  for (unsigned char c : bytes)
    latin1.push_back(static_cast<wchar_t>(c));
  return latin1;
}
