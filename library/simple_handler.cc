/*
 * Presents one object to the engine as all of a browser's handlers. Page messages go through the
 * message router to the query handler, and the same router hears of navigation, renderer exit and
 * close, so that it can drop queries still pending. Closing runs in steps: DoClose destroys the
 * window, OnBeforeClose tells the router and posts a task, and that task calls the stored close
 * function. What the router or a stored function throws during a callback is held back by
 * RunGuarded.
 */
#include "simple_handler.h"

#include <string>
#include <utility>

#include "data_uri.h"
#include "guarded_call.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/wrapper/cef_closure_task.h"

namespace qln {

namespace {

HWND WindowOf(const CefRefPtr<CefBrowser>& browser) {
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  return host ? host->GetWindowHandle() : nullptr;
}

}  // namespace

SimpleHandler::SimpleHandler(QueryFunction on_query,
                             std::function<void(HWND browser_window)> on_closed,
                             std::function<void()> on_load_end)
    : query_handler_(std::make_shared<QueryHandler>(std::move(on_query))),
      on_closed_(std::move(on_closed)),
      on_load_end_(std::move(on_load_end)),
      message_router_(
          CefMessageRouterBrowserSide::Create(CefMessageRouterConfig())) {
  // False puts the handler at the end of the router's list; as the only one added here, it gets
  // each query first anyway.
  message_router_->AddHandler(query_handler_.get(), false);
}

CefRefPtr<CefDisplayHandler> SimpleHandler::GetDisplayHandler() {
  return this;
}

CefRefPtr<CefLifeSpanHandler> SimpleHandler::GetLifeSpanHandler() {
  return this;
}

CefRefPtr<CefLoadHandler> SimpleHandler::GetLoadHandler() {
  return this;
}

CefRefPtr<CefRequestHandler> SimpleHandler::GetRequestHandler() {
  return this;
}

bool SimpleHandler::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  // Still false if the router throws, so the engine then takes the message as not handled.
  bool handled = false;
  RunGuarded([&] {
    handled = message_router_->OnProcessMessageReceived(
        browser, frame, source_process, message);
  });
  return handled;
}

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser,
                                  const CefString& title) {}

bool SimpleHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request,
                                   bool user_gesture,
                                   bool is_redirect) {
  // The router cancels queries that the navigation leaves behind; returning false afterwards lets
  // the navigation go ahead, even if the router threw.
  RunGuarded([&] { message_router_->OnBeforeBrowse(browser, frame); });
  return false;
}

void SimpleHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              TerminationStatus status) {
  RunGuarded([&] { message_router_->OnRenderProcessTerminated(browser); });
}

void SimpleHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  // Closing the browser's own window keeps the engine from sending WM_CLOSE
  // to the host's top-level window.
  DestroyWindow(WindowOf(browser));
  return true;
}

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  // Guarded apart from the post below, so a throw in the router does not cost the host its close
  // report.
  RunGuarded([&] { message_router_->OnBeforeClose(browser); });
  // A later task, so the host hears of the close only once the engine is done.
  RunGuarded([&] {
    // The window handle is read now and travels as a plain value, while the bound reference keeps
    // this object alive until the task has run.
    CefPostTask(TID_UI, base::BindOnce(&SimpleHandler::NotifyClosed,
                                       CefRefPtr<SimpleHandler>(this),
                                       WindowOf(browser)));
  });
}

void SimpleHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              int httpStatusCode) {
  // The frame is not looked at: a page whose main frame and two inner frames each finish loading
  // makes three calls.
  RunGuarded([&] { on_load_end_(); });
}

void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode,
                                const CefString& errorText,
                                const CefString& failedUrl) {
  // A load that was cancelled, for instance by a newer navigation, ends with this code; an error
  // page would get in the way of what replaced it.
  if (errorCode == ERR_ABORTED)
    return;
  // The address is the page's to choose: too long a one fails only here.
  RunGuarded([&] {
    const std::string page =
        MakeLoadErrorPage(failedUrl.ToString(), errorText.ToString(),
                          static_cast<int>(errorCode));
    // Loaded into the frame that failed, so a broken inner frame leaves the page around it
    // standing.
    frame->LoadURL(MakeDataUri(page, "text/html"));
  });
}

void SimpleHandler::NotifyClosed(HWND browser_window) {
  RunGuarded([&] { on_closed_(browser_window); });
}

}  // namespace qln
