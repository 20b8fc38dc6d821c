// What the browser window paints of a document: its text without markup.
#ifndef CEF_LIBCEF_BROWSER_HTML_TEXT_H_
#define CEF_LIBCEF_BROWSER_HTML_TEXT_H_

#include <string>

namespace cef_engine {

// The text of `html` with tags stripped: script, style and title contents
// dropped, entities decoded, blanks collapsed, block elements on their own
// lines. UTF-8 in and out.
std::string HtmlVisibleText(const std::string& html);

// The contents of the first <title> element, blanks collapsed.
std::string HtmlTitle(const std::string& html);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_HTML_TEXT_H_
