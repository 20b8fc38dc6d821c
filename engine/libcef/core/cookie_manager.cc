// CefCookieManager over the engine's cookie jar. Callbacks and visitors run
// on the UI thread, as in CEF.
#include <algorithm>

#include "include/cef_cookie.h"
#include "libcef/common/task_loop.h"
#include "libcef/core/cookie_jar.h"
#include "libcef/core/engine_state.h"

namespace cef_engine {

namespace {

std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of(":/?#", start);
  std::string host = url.substr(
      start, end == std::string::npos ? std::string::npos : end - start);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return host;
}

// The leading dot marks a domain cookie for the visitor; SetFromHeader strips it again if the
// cookie is set back.
void ToCefCookie(const StoredCookie& stored, CefCookie* cookie) {
  CefString(&cookie->name) = stored.name;
  CefString(&cookie->value) = stored.value;
  CefString(&cookie->domain) =
      stored.domain_cookie ? "." + stored.host : stored.host;
  CefString(&cookie->path) = stored.path;
  cookie->secure = stored.secure;
  cookie->httponly = stored.httponly;
}

// The cookie as the Set-Cookie header its host would have sent.
std::string HeaderFor(const CefCookie& cookie) {
  std::string header = CefString(&cookie.name).ToString() + "=" +
                       CefString(&cookie.value).ToString();
  std::string domain = CefString(&cookie.domain).ToString();
  std::string path = CefString(&cookie.path).ToString();
  // Left out when empty, so that the cookie stays bound to the one host; a missing path likewise
  // leaves the jar's default "/".
  if (!domain.empty())
    header += "; Domain=" + domain;
  if (!path.empty())
    header += "; Path=" + path;
  if (cookie.secure)
    header += "; Secure";
  if (cookie.httponly)
    header += "; HttpOnly";
  return header;
}

// Walks a copy of the jar, so the visitor may set or delete cookies meanwhile; index and total
// keep referring to the copy. An empty jar means no call at all.
void VisitOnUi(CefRefPtr<CefCookieVisitor> visitor) {
  std::vector<StoredCookie> cookies = CookieJar::Get().List();
  int total = static_cast<int>(cookies.size());
  for (int i = 0; i < total; ++i) {
    CefCookie cookie;
    ToCefCookie(cookies[i], &cookie);
    bool delete_cookie = false;
    bool go_on = visitor->Visit(cookie, i, total, delete_cookie);
    // Handled before the go_on test, so a visitor can delete a cookie and stop with the same call.
    if (delete_cookie)
      CookieJar::Get().Delete(cookies[i].host, cookies[i].name);
    if (!go_on)
      break;
  }
}

class CookieManagerImpl : public CefCookieManager {
 public:
  // The result tells whether the visit could be posted, not whether a cookie was seen.
  bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override {
    if (!visitor)
      return false;
    return PostToThread(TID_UI, [visitor] { VisitOnUi(visitor); });
  }

  // Changes the jar at once on the caller's thread, and only the callback goes to the UI thread.
  // The result says that the URL had a host and the cookie a name.
  bool SetCookie(const CefString& url,
                 const CefCookie& cookie,
                 CefRefPtr<CefSetCookieCallback> callback) override {
    std::string host = HostOf(url.ToString());
    std::string name = CefString(&cookie.name).ToString();
    bool valid = !host.empty() && !name.empty();
    if (valid)
      CookieJar::Get().SetFromHeader(host, HeaderFor(cookie));
    if (callback)
      PostToThread(TID_UI, [callback, valid] { callback->OnComplete(valid); });
    return valid;
  }

  // With an empty URL the cookie name is ignored as well, so Delete gets two empty strings and
  // clears the jar. With a URL, an empty name means every cookie that matches its host.
  bool DeleteCookies(const CefString& url,
                     const CefString& cookie_name,
                     CefRefPtr<CefDeleteCookiesCallback> callback) override {
    // Noted here, before the post and the checks, because the probe wants the caller's thread;
    // refused calls are noted too.
    RecordCookieDeletion();
    std::string host = url.empty() ? std::string() : HostOf(url.ToString());
    if (!url.empty() && host.empty())
      return false;
    // As in CEF, the deletion runs later; the callback hears when it is done.
    std::string name = url.empty() ? std::string() : cookie_name.ToString();
    return PostToThread(TID_UI, [host, name, callback] {
      int deleted = CookieJar::Get().Delete(host, name);
      if (callback)
        callback->OnComplete(deleted);
    });
  }

 private:
  IMPLEMENT_REFCOUNTING(CookieManagerImpl);
};

}  // namespace

}  // namespace cef_engine

// Each call makes a new manager, but they hold no state of their own and work on the same jar.
CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(
    CefRefPtr<CefCompletionCallback> callback) {
  CefRefPtr<CefCookieManager> manager = new cef_engine::CookieManagerImpl();
  if (callback)
    cef_engine::PostToThread(TID_UI, [callback] { callback->OnComplete(); });
  return manager;
}
