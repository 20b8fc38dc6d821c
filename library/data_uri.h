// "data:" addresses and the page shown in a frame whose load failed.
#ifndef QLN_LIBRARY_DATA_URI_H_
#define QLN_LIBRARY_DATA_URI_H_

#include <string>

namespace qln {

// "data:<mime_type>;base64,<Base64 of data, URI-encoded>".
std::string MakeDataUri(const std::string& data, const std::string& mime_type);

// & < > " ' as HTML character references.
std::string EscapeHtml(const std::string& text);

// One line of HTML naming the failed address, the error text and the code;
// the two texts (UTF-8) are escaped for HTML.
std::string MakeLoadErrorPage(const std::string& failed_url,
                              const std::string& error_text,
                              int error_code);

}  // namespace qln

#endif  // QLN_LIBRARY_DATA_URI_H_
