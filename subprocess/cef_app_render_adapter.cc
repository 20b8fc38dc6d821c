/*
 * Runs the renderer's half of the message router: creates it when the script engine is ready, then
 * feeds it the creation and release of script contexts and the messages that arrive from the
 * browser process. While there is no router, those callbacks do nothing and messages count as not
 * handled.
 */
#include "cef_app_render_adapter.h"

#include "guarded_call.h"

using qln::RunGuarded;

CefAppRenderAdapter::CefAppRenderAdapter() = default;

CefAppRenderAdapter::~CefAppRenderAdapter() = default;

CefRefPtr<CefRenderProcessHandler>
CefAppRenderAdapter::GetRenderProcessHandler() {
  return this;
}

void CefAppRenderAdapter::OnWebKitInitialized() {
  // The default configuration: qln_cef's browser side uses it too, and each
  // half only knows messages named after its own configuration.
  RunGuarded([&] {
    CefMessageRouterConfig config;
    message_router_ = CefMessageRouterRendererSide::Create(config);
  });
}

void CefAppRenderAdapter::OnContextCreated(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefV8Context> context) {
  // The router is also missing if its creation threw; pages then run without the query functions.
  if (!message_router_)
    return;
  RunGuarded(
      [&] { message_router_->OnContextCreated(browser, frame, context); });
}

void CefAppRenderAdapter::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context) {
  if (!message_router_)
    return;
  RunGuarded(
      [&] { message_router_->OnContextReleased(browser, frame, context); });
}

bool CefAppRenderAdapter::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  // Returned as it stands both without a router and when the router throws, so the engine sees the
  // message as not handled.
  bool handled = false;
  if (!message_router_)
    return handled;
  RunGuarded([&] {
    handled = message_router_->OnProcessMessageReceived(
        browser, frame, source_process, message);
  });
  return handled;
}
