// What a document's script reaches outside itself: its frame's address and
// title, and the messages the frame sends for it. The renderer's frame
// implements it.
#ifndef CEF_LIBCEF_RENDERER_PAGE_HOST_H_
#define CEF_LIBCEF_RENDERER_PAGE_HOST_H_

#include <string>

#include "include/cef_base.h"
#include "include/cef_v8.h"

namespace cef_engine {

class PageHost : public virtual CefBaseRefCounted {
 public:
  // UTF-8 throughout.
  virtual std::string DocumentUrl() = 0;
  virtual std::string DocumentTitle() = 0;
  virtual void SetDocumentTitle(const std::string& title) = 0;
  // `url` is absolute.
  virtual void Navigate(const std::string& url) = 0;
  virtual void ShowAlert(const std::string& text) = 0;
  virtual void AddConsoleMessage(cef_log_severity_t level,
                                 const std::string& message,
                                 const std::string& source,
                                 int line) = 0;
  // The document's unload handlers, functions only: addEventListener("unload",
  // f) and window.onunload (null clears it).
  virtual void AddUnloadListener(CefRefPtr<CefV8Value> listener) = 0;
  virtual void SetOnUnload(CefRefPtr<CefV8Value> handler) = 0;
  virtual CefRefPtr<CefV8Value> GetOnUnload() = 0;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_PAGE_HOST_H_
