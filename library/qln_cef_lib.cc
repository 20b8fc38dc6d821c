#include "qln_cef_lib.h"

#include <cstdint>
#include <functional>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_cookie.h"
#include "include/cef_frame.h"
#include "query_handler.h"
#include "simple_handler.h"

namespace qln {

namespace {

// Width or height from two edges, wrapping like the platform rather than
// overflowing; nothing is clamped.
int Extent(LONG low, LONG high) {
  return static_cast<int>(static_cast<uint32_t>(high) -
                          static_cast<uint32_t>(low));
}

// The closed function a browser client reports its close through.
std::function<void(HWND)> MakeClosedAdapter(
    std::function<void(HWND)> on_closed) {
  return [on_closed = std::move(on_closed)](HWND browser_window) {
    on_closed(browser_window);
  };
}

}  // namespace

qln_cef_lib::qln_cef_lib() = default;

qln_cef_lib::~qln_cef_lib() = default;

void qln_cef_lib::CreateBrowser(HWND parent,
                                std::string url,
                                RECT rect,
                                BrowserCallbacks callbacks) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(
      MakeQueryAdapter(callbacks.on_query),
      MakeClosedAdapter(callbacks.on_closed), callbacks.on_load_end));

  CefBrowserSettings settings;
  CefWindowInfo window_info;
  window_info.SetAsChild(
      parent, CefRect(rect.left, rect.top, Extent(rect.left, rect.right),
                      Extent(rect.top, rect.bottom)));

  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(
      window_info, handler, CefString(url), settings, nullptr, nullptr);
  if (!browser)
    return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return;
  const HWND browser_window = host->GetWindowHandle();
  browsers_[browser_window] = browser;
  // After the registration, so work queued from inside finds the browser.
  callbacks.on_created(browser_window);
}

void qln_cef_lib::DestroyBrowser(HWND browser_window) {
  const auto entry = browsers_.find(browser_window);
  if (entry == browsers_.end())
    return;
  CefRefPtr<CefBrowserHost> host = entry->second->GetHost();
  if (host)
    host->CloseBrowser(false);
  // The close sequence goes on without the registry.
  browsers_.erase(browser_window);
}

void qln_cef_lib::RunJavaScript(HWND browser_window, std::string script) {
  const auto entry = browsers_.find(browser_window);
  if (entry == browsers_.end())
    return;
  CefRefPtr<CefFrame> frame = entry->second->GetMainFrame();
  if (!frame)
    return;
  frame->ExecuteJavaScript(CefString(script), frame->GetURL(), 0);
}

void qln_cef_lib::DeleteAllCookies() {
  CefRefPtr<CefCookieManager> manager =
      CefCookieManager::GetGlobalManager(nullptr);
  if (!manager)
    return;
  // An empty address and name: every cookie of every host.
  manager->DeleteCookies(CefString(), CefString(), nullptr);
}

qln_cef_lib* GetLibrary() {
  // Thread-safe one-time creation; released when the library is unloaded.
  static const CefRefPtr<qln_cef_lib> holder(new qln_cef_lib());
  return holder.get();
}

}  // namespace qln
