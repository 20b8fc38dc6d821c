/*
 * Declares a browser as two linked objects: one for the page, its loading and its frames, the
 * other for the window, the client and closing. GetHost() and GetBrowser() lead from one to the
 * other. A browser starts with one of the static creators of the host, which are exported
 * functions, while the remaining methods are pure virtual and reached through a CefRefPtr.
 */
#ifndef CEF_INCLUDE_CEF_BROWSER_H_
#define CEF_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_request_context.h"

class CefBrowserHost;
// A declaration is enough for the signatures here; code that makes or drops a CefRefPtr<CefClient>
// needs the complete class, because it calls AddRef() or Release().
class CefClient;

class CefBrowser : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void StopLoad() = 0;
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual size_t GetFrameCount() = 0;
  // Fills the caller's vector; the entries are the identifiers that GetFrame() takes.
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT bool CreateBrowser(
      const CefWindowInfo& windowInfo,
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      CefRefPtr<CefDictionaryValue> extra_info,
      CefRefPtr<CefRequestContext> request_context);
  // UI thread only.
  static CEF_EXPORT CefRefPtr<CefBrowser> CreateBrowserSync(
      const CefWindowInfo& windowInfo,
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      CefRefPtr<CefDictionaryValue> extra_info,
      CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual void CloseBrowser(bool force_close) = 0;
  virtual bool TryCloseBrowser() = 0;
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
};

#endif  // CEF_INCLUDE_CEF_BROWSER_H_
