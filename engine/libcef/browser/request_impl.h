// The request handed to OnBeforeBrowse: a navigation's address.
#ifndef CEF_LIBCEF_BROWSER_REQUEST_IMPL_H_
#define CEF_LIBCEF_BROWSER_REQUEST_IMPL_H_

#include <string>

#include "include/cef_request.h"

namespace cef_engine {

// An immutable view of one navigation: url_ is const and set by the constructor, so GetURL gives
// the same text for the object's whole life. The method is GET for every instance.
class RequestImpl : public CefRequest {
 public:
  explicit RequestImpl(const std::string& url) : url_(url) {}

  bool IsReadOnly() override { return true; }
  CefString GetURL() override { return url_; }
  CefString GetMethod() override { return "GET"; }

 private:
  const std::string url_;

  IMPLEMENT_REFCOUNTING(RequestImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_REQUEST_IMPL_H_
