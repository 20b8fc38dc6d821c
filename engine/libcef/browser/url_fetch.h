// Loading a document for a navigation. Blocking: runs on a worker thread.
#ifndef CEF_LIBCEF_BROWSER_URL_FETCH_H_
#define CEF_LIBCEF_BROWSER_URL_FETCH_H_

#include <string>

namespace cef_engine {

struct FetchResult {
  int error = 0;  // A NetError; 0 when the document arrived.
  int http_status = 0;
  std::string url;  // The final address, after redirects.
  std::string body;
  std::string mime_type;
};

// data:, file:, about:blank, http: and https:; other schemes fail with
// ERR_UNKNOWN_URL_SCHEME.
FetchResult FetchUrl(const std::string& url);

// data: addresses, base64 or percent-encoded.
FetchResult FetchDataUrl(const std::string& url);

// file: addresses; a missing file gives ERR_FILE_NOT_FOUND.
FetchResult FetchFileUrl(const std::string& url);

// http: and https: through WinHTTP with the engine's cookie jar.
FetchResult FetchHttpUrl(const std::string& url);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_URL_FETCH_H_
