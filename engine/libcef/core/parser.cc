// Base64 and URI escaping, as CEF's parser functions do them.
#include "include/cef_parser.h"

#include <cstring>
#include <string>

#include "libcef/common/utf_convert.h"

namespace {

const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  const char* found = std::strchr(kBase64Alphabet, c);
  return c && found ? static_cast<int>(found - kBase64Alphabet) : -1;
}

// Padding is optional; anything else outside the alphabet fails.
bool DecodeBase64(const std::string& text, std::string* out) {
  std::string data = text;
  size_t padding = 0;
  while (!data.empty() && data.back() == '=' && padding < 2) {
    data.pop_back();
    ++padding;
  }
  if (padding && (data.size() + padding) % 4 != 0)
    return false;
  if (data.size() % 4 == 1)
    return false;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : data) {
    int value = Base64Value(c);
    if (value < 0)
      return false;
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

bool IsQueryValueSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || std::strchr("-_.!~*'()", c) != nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether `rule` lets the escaped byte `c` be unescaped.
bool MayUnescape(unsigned char c, int rule) {
  if (c < 0x20 || c == 0x7F)
    return false;
  if (c == ' ')
    return (rule & UU_SPACES) != 0;
  if (c == '/' || c == '\\')
    return (rule & UU_PATH_SEPARATORS) != 0;
  if (std::strchr("#$%&+,:;<=>?@[]^`{|}", c))
    return (rule & UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS) != 0;
  return true;
}

bool IsValidUtf8(const std::string& bytes) {
  return cef_engine::WideToUtf8(cef_engine::Utf8ToWide(bytes)) == bytes;
}

}  // namespace

CefString CefBase64Encode(const void* data, size_t data_size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  for (size_t i = 0; bytes && i < data_size; i += 3) {
    uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < data_size)
      chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < data_size)
      chunk |= bytes[i + 2];
    out.push_back(kBase64Alphabet[(chunk >> 18) & 63]);
    out.push_back(kBase64Alphabet[(chunk >> 12) & 63]);
    out.push_back(i + 1 < data_size ? kBase64Alphabet[(chunk >> 6) & 63] : '=');
    out.push_back(i + 2 < data_size ? kBase64Alphabet[chunk & 63] : '=');
  }
  return out;
}

CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data) {
  std::string bytes;
  if (data.empty() || !DecodeBase64(data.ToString(), &bytes) || bytes.empty())
    return nullptr;
  return CefBinaryValue::Create(bytes.data(), bytes.size());
}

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
    if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 &&
        HexValue(in[i + 2]) >= 0) {
      unsigned char c = static_cast<unsigned char>(HexValue(in[i + 1]) * 16 +
                                                   HexValue(in[i + 2]));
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
  for (unsigned char c : bytes)
    latin1.push_back(static_cast<wchar_t>(c));
  return latin1;
}
