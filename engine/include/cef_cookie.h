/*
 * Declares the cookie store and the callbacks that carry its results. A caller gets the manager
 * from GetGlobalManager() and passes it a visitor or a callback with each request. The bool
 * returned by a request is separate from its outcome, which reaches OnComplete() as a success flag
 * for a set and as a count for a delete.
 */
#ifndef CEF_INCLUDE_CEF_COOKIE_H_
#define CEF_INCLUDE_CEF_COOKIE_H_

#include "include/cef_base.h"
#include "include/cef_callback.h"

class CefCookieVisitor;
class CefDeleteCookiesCallback;
class CefSetCookieCallback;

class CefCookieManager : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT CefRefPtr<CefCookieManager> GetGlobalManager(
      CefRefPtr<CefCompletionCallback> callback);
  virtual bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) = 0;
  virtual bool SetCookie(const CefString& url,
                         const CefCookie& cookie,
                         CefRefPtr<CefSetCookieCallback> callback) = 0;
  // An empty url and name delete every cookie of every host.
  virtual bool DeleteCookies(const CefString& url,
                             const CefString& cookie_name,
                             CefRefPtr<CefDeleteCookiesCallback> callback) = 0;
};

class CefCookieVisitor : public virtual CefBaseRefCounted {
 public:
  // `deleteCookie` is a reference, so an implementation answers through it independently of its
  // return value.
  virtual bool Visit(const CefCookie& cookie,
                     int count,
                     int total,
                     bool& deleteCookie) = 0;
};

class CefSetCookieCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnComplete(bool success) = 0;
};

class CefDeleteCookiesCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnComplete(int num_deleted) = 0;
};

#endif  // CEF_INCLUDE_CEF_COOKIE_H_
