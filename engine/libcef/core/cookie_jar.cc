/*
 * Holds the cookies in memory, in one list for the whole process that a mutex guards. A Set-Cookie
 * value is parsed into a local StoredCookie first, and the lock is taken just to swap it in for
 * the entry with the same host, name and path. Building a Cookie header and deleting by host pick
 * entries with the same domain test, which compares bytes, so hosts are put into lower case
 * beforehand. Listing returns a copy, so a caller can change the jar while walking through the
 * result.
 */
#include "libcef/core/cookie_jar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace cef_engine {

namespace {

// Strips spaces and tabs at both ends; text made of nothing else becomes empty.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A domain cookie also matches hosts that end in a dot plus its host. For "example.com",
// "a.example.com" matches: the tail from index 2 is equal and index 1 is the dot. "badexample.com"
// has the same tail, but a "d" before it, and fails. The size test keeps the index from going
// below zero.
bool DomainMatches(const StoredCookie& cookie, const std::string& host) {
  if (cookie.host == host)
    return true;
  if (!cookie.domain_cookie || host.size() <= cookie.host.size())
    return false;
  return host.compare(host.size() - cookie.host.size(), cookie.host.size(),
                      cookie.host) == 0 &&
         host[host.size() - cookie.host.size() - 1] == '.';
}

// A prefix counts only at a path boundary: "/docs" covers "/docs" and "/docs/a" but not
// "/docsearch", where an "e" follows. A cookie path that ends in a slash, such as "/", is its own
// boundary. cookie_path must not be empty because of back(); SetFromHeader sees to that.
bool PathMatches(const std::string& cookie_path, const std::string& path) {
  if (path.compare(0, cookie_path.size(), cookie_path) != 0)
    return false;
  return path.size() == cookie_path.size() || cookie_path.back() == '/' ||
         path[cookie_path.size()] == '/';
}

}  // namespace

CookieJar& CookieJar::Get() {
  static CookieJar jar;
  return jar;
}

// Splits the header at semicolons: the first part is the cookie itself, the others are attributes.
// Unknown attributes are skipped.
void CookieJar::SetFromHeader(const std::string& host,
                              const std::string& header) {
  StoredCookie cookie;
  cookie.host = Lower(host);
  cookie.path = "/";
  bool expired = false;
  size_t pos = 0;
  bool first = true;
  // Terminates because pos ends up at size + 1 after the last part. With "<=" an empty header
  // still gets one pass, in which the missing "=" makes the function return.
  while (pos <= header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos)
      end = header.size();
    std::string part = Trim(header.substr(pos, end - pos));
    pos = end + 1;
    size_t equals = part.find('=');
    // Without a "=" the count is npos and the whole part becomes the key, which is how "Secure"
    // and "HttpOnly" are recognised.
    std::string key = Trim(part.substr(0, equals));
    std::string value = equals == std::string::npos
                            ? std::string()
                            : Trim(part.substr(equals + 1));
    if (first) {
      // An empty value is fine, an empty name is not; the cookie is then dropped and the jar stays
      // as it was.
      if (equals == std::string::npos || key.empty())
        return;
      cookie.name = key;
      cookie.value = value;
      first = false;
      continue;
    }
    std::string attribute = Lower(key);
    if (attribute == "domain" && !value.empty()) {
      std::string domain = Lower(value[0] == '.' ? value.substr(1) : value);
      // The test is turned round: the sending host must be the named domain or lie below it.
      // "a.example.com" may name "example.com" but not "b.example.com"; a mismatch drops the whole
      // cookie, not just the attribute.
      if (!DomainMatches(StoredCookie{domain, "", "", "", true}, cookie.host))
        return;  // A host may not set cookies for others.
      cookie.host = domain;
      cookie.domain_cookie = true;
    } else if (attribute == "path" && !value.empty() && value[0] == '/') {
      cookie.path = value;
    } else if (attribute == "max-age") {
      expired = std::atol(value.c_str()) <= 0;
    } else if (attribute == "secure") {
      cookie.secure = true;
    } else if (attribute == "httponly") {
      cookie.httponly = true;
    }
  }
  // The old entry goes in either case, so an expired cookie is a plain deletion. A replaced cookie
  // moves to the end of the list and thereby to the end of the Cookie header.
  std::lock_guard<std::mutex> lock(lock_);
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                [&](const StoredCookie& c) {
                                  return c.host == cookie.host &&
                                         c.name == cookie.name &&
                                         c.path == cookie.path;
                                }),
                 cookies_.end());
  if (!expired)
    cookies_.push_back(cookie);
}

std::string CookieJar::CookieHeaderFor(const std::string& host,
                                       const std::string& path) const {
  std::string lower_host = Lower(host);
  std::string request_path = path.empty() ? "/" : path;
  std::lock_guard<std::mutex> lock(lock_);
  std::string header;
  for (const StoredCookie& cookie : cookies_) {
    if (!DomainMatches(cookie, lower_host) ||
        !PathMatches(cookie.path, request_path))
      continue;
    if (!header.empty())
      header += "; ";
    header += cookie.name + "=" + cookie.value;
  }
  return header;
}

int CookieJar::DeleteAll() {
  return Delete(std::string(), std::string());
}

// Uses the same match as sending does: a host also reaches the domain cookies of its parents, so
// "a.example.com" removes a domain cookie stored for "example.com".
int CookieJar::Delete(const std::string& host, const std::string& name) {
  std::string lower_host = Lower(host);
  std::lock_guard<std::mutex> lock(lock_);
  size_t before = cookies_.size();
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                [&](const StoredCookie& c) {
                                  return (lower_host.empty() ||
                                          DomainMatches(c, lower_host)) &&
                                         (name.empty() || c.name == name);
                                }),
                 cookies_.end());
  return static_cast<int>(before - cookies_.size());
}

std::vector<StoredCookie> CookieJar::List() const {
  std::lock_guard<std::mutex> lock(lock_);
  return cookies_;
}

}  // namespace cef_engine
