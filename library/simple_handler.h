// The browser client: one per browser that the library creates.
#ifndef QLN_LIBRARY_SIMPLE_HANDLER_H_
#define QLN_LIBRARY_SIMPLE_HANDLER_H_

#include <windows.h>

#include <functional>
#include <memory>

#include "include/cef_client.h"
#include "include/cef_display_handler.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_load_handler.h"
#include "include/cef_request_handler.h"
#include "include/wrapper/cef_message_router.h"
#include "query_handler.h"

namespace qln {

// Serves the engine as the browser's display, request, life-span and load
// handler, owns the browser side of the query bridge, and reports close and
// load ends through its two functions.
class SimpleHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefRequestHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler {
 public:
  SimpleHandler(QueryFunction on_query,
                std::function<void(HWND browser_window)> on_closed,
                std::function<void()> on_load_end);

  SimpleHandler(const SimpleHandler&) = delete;
  SimpleHandler& operator=(const SimpleHandler&) = delete;

  // CefClient:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override;
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  CefRefPtr<CefRequestHandler> GetRequestHandler() override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefDisplayHandler:
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus status) override;

  // CefLifeSpanHandler:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  // Run by the task that OnBeforeClose posts.
  void NotifyClosed(HWND browser_window);

 private:
  // Destroyed last: the router, which points at it, goes first.
  const std::shared_ptr<QueryHandler> query_handler_;
  const std::function<void(HWND browser_window)> on_closed_;
  const std::function<void()> on_load_end_;
  const CefRefPtr<CefMessageRouterBrowserSide> message_router_;

  IMPLEMENT_REFCOUNTING(SimpleHandler);
};

}  // namespace qln

#endif  // QLN_LIBRARY_SIMPLE_HANDLER_H_
