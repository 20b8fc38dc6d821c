// CefBrowserHost's factory functions.
#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/browser/browser_shutdown.h"

// static
CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue> extra_info,
    CefRefPtr<CefRequestContext> request_context) {
  // The browser is the return value, so the work cannot be posted; a call from another thread gets
  // null.
  if (!cef_engine::OnUiThread())
    return nullptr;
  cef_engine::EnsureBrowserShutdownHook();
  return cef_engine::BrowserImpl::Create(windowInfo, client, url.ToString())
      .get();
}

// static
bool CefBrowserHost::CreateBrowser(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue> extra_info,
    CefRefPtr<CefRequestContext> request_context) {
  // The task may run after the caller's arguments are gone, so it captures copies; this one owns
  // its window_name.
  CefWindowInfo info = windowInfo;
  std::string address = url.ToString();
  // True means only that the task was posted. A later window failure is logged, and OnAfterCreated
  // does not follow.
  return cef_engine::PostToUi([info, client, address] {
    cef_engine::EnsureBrowserShutdownHook();
    cef_engine::BrowserImpl::Create(info, client, address);
  });
}
