// What the renderer needs of a document's markup: its title, its inline
// scripts in document order, and its sub-frames.
#ifndef CEF_LIBCEF_RENDERER_HTML_DOCUMENT_H_
#define CEF_LIBCEF_RENDERER_HTML_DOCUMENT_H_

#include <string>
#include <vector>

namespace cef_engine {

struct HtmlScript {
  std::string code;
  int line = 1;  // Of the first character of `code`.
};

struct HtmlDocument {
  std::string title;  // Entities decoded, blanks collapsed.
  std::vector<HtmlScript> scripts;
  std::vector<std::string> iframe_srcs;  // As written (entities decoded).
};

// Scripts with a src, or a type that is not JavaScript, are not run;
// comments and the contents of style, textarea and title hide markup.
HtmlDocument ParseHtmlDocument(const std::string& html);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_HTML_DOCUMENT_H_
