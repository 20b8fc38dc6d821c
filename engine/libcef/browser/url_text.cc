/*
 * Pure text functions that share no state. FetchUrl chooses its loader with UrlScheme, and
 * FetchDataUrl runs PercentDecode before DecodeDataBase64, so Base64 characters may themselves
 * arrive escaped.
 */
#include "libcef/browser/url_text.h"

#include "libcef/common/text_codec.h"

namespace cef_engine {

namespace {

// Data addresses may carry whitespace and the URL-safe alphabet.
std::string NormalizeBase64(const std::string& text) {
  std::string normalized;
  normalized.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      continue;
    normalized += c == '-' ? '+' : c == '_' ? '/' : c;
  }
  return normalized;
}

}  // namespace

// A scheme starts with a letter, and digits, "+", "-" and "." may follow; anything else before the
// first colon means no scheme. A drive path such as "C:/x" therefore yields "c".
std::string UrlScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0)
    return std::string();
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    char c = url[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other))
      return std::string();
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present: "%41" gives 4 * 16 + 1 = 65, "A", while a trailing "%4" is
    // copied as it is. Output is not scanned again, so "%2541" becomes "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexDigitValue(text[i + 1]);
      int low = HexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool DecodeDataBase64(const std::string& text, std::string* bytes) {
  bytes->clear();
  return DecodeBase64(NormalizeBase64(text), bytes);
}

}  // namespace cef_engine
