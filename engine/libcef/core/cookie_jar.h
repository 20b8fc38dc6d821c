// The engine's cookies: Set-Cookie in, Cookie out. Any thread.
#ifndef CEF_LIBCEF_CORE_COOKIE_JAR_H_
#define CEF_LIBCEF_CORE_COOKIE_JAR_H_

#include <mutex>
#include <string>
#include <vector>

namespace cef_engine {

struct StoredCookie {
  std::string host;  // Lower case; the domain attribute's when it had one.
  std::string name;
  std::string value;
  std::string path;
  bool domain_cookie = false;  // Also sent to sub-domains of `host`.
  bool secure = false;
  bool httponly = false;
};

class CookieJar {
 public:
  static CookieJar& Get();

  // One Set-Cookie header value received from `host`. An expiry in the past
  // (Max-Age <= 0) deletes the cookie.
  void SetFromHeader(const std::string& host, const std::string& header);
  // "a=1; b=2" for a request to `host` and `path`; empty when none.
  std::string CookieHeaderFor(const std::string& host,
                              const std::string& path) const;
  // Returns the number deleted.
  int DeleteAll();
  // Every cookie of `host` (empty: any host) named `name` (empty: any).
  int Delete(const std::string& host, const std::string& name);
  std::vector<StoredCookie> List() const;

 private:
  mutable std::mutex lock_;
  std::vector<StoredCookie> cookies_;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_CORE_COOKIE_JAR_H_
