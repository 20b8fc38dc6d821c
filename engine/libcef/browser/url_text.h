// Small URL text helpers for the engine's own loaders.
#ifndef CEF_LIBCEF_BROWSER_URL_TEXT_H_
#define CEF_LIBCEF_BROWSER_URL_TEXT_H_

#include <string>

namespace cef_engine {

// The scheme in lower case ("http" for "HTTP://x"), empty when there is none.
std::string UrlScheme(const std::string& url);

// Decodes %XX escapes; malformed escapes stay as they are.
std::string PercentDecode(const std::string& text);

// Standard or URL-safe Base64, whitespace ignored; false on bad input.
bool DecodeDataBase64(const std::string& text, std::string* bytes);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_URL_TEXT_H_
