// Resolving a reference (an <iframe src>, an assigned location) against the
// document's address.
#ifndef CEF_LIBCEF_RENDERER_URL_RESOLVE_H_
#define CEF_LIBCEF_RENDERER_URL_RESOLVE_H_

#include <string>

namespace cef_engine {

// RFC 3986 resolution for hierarchical bases ("scheme://..."); a reference
// with a scheme, or one against a base without "//" (data:, about:), is
// returned unchanged.
std::string ResolveUrl(const std::string& base, const std::string& reference);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_URL_RESOLVE_H_
