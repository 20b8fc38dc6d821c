#ifndef CEF_INCLUDE_CEF_PARSER_H_
#define CEF_INCLUDE_CEF_PARSER_H_

#include "include/cef_base.h"
#include "include/cef_values.h"

CEF_EXPORT CefString CefBase64Encode(const void* data, size_t data_size);
// Null when `data` is not valid base64.
CEF_EXPORT CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data);
// Query-value escaping: every byte but ASCII letters, digits and -_.!~*'()
// becomes %XX; with `use_plus` a space becomes '+'.
CEF_EXPORT CefString CefURIEncode(const CefString& text, bool use_plus);
CEF_EXPORT CefString CefURIDecode(const CefString& text,
                                  bool convert_to_utf8,
                                  cef_uri_unescape_rule_t unescape_rule);

#endif  // CEF_INCLUDE_CEF_PARSER_H_
