/*
 * Builds text for the browser to load: data addresses through CEF's encoders, and an error page
 * whose texts pass through EscapeHtml first.
 */
#include "data_uri.h"

#include "include/cef_parser.h"

namespace qln {

std::string MakeDataUri(const std::string& data, const std::string& mime_type) {
  const CefString base64 = CefBase64Encode(data.data(), data.size());
  // Base64 may contain +, / and =, which are escaped for the address: the data "a" becomes YQ==
  // and then YQ%3D%3D.
  return "data:" + mime_type + ";base64," +
         CefURIEncode(base64, false).ToString();
}

std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  // One pass over the input, so the ampersands it adds are not escaped again. Multi-byte UTF-8
  // characters pass unchanged, as they contain no ASCII bytes.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string MakeLoadErrorPage(const std::string& failed_url,
                              const std::string& error_text,
                              int error_code) {
  return "<html><body bgcolor=\"white\"><h2>Failed to load URL " +
         EscapeHtml(failed_url) + " with error " + EscapeHtml(error_text) +
         " (" + std::to_string(error_code) + ").</h2></body></html>";
}

}  // namespace qln
