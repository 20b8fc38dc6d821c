// The application object of renderer processes: puts the page side of the
// query bridge (cefQuery, cefQueryCancel) into every script context.
#ifndef QLN_SUBPROCESS_CEF_APP_RENDER_ADAPTER_H_
#define QLN_SUBPROCESS_CEF_APP_RENDER_ADAPTER_H_

#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"
#include "include/wrapper/cef_message_router.h"

class CefAppRenderAdapter : public CefApp, public CefRenderProcessHandler {
 public:
  CefAppRenderAdapter();
  CefAppRenderAdapter(const CefAppRenderAdapter&) = delete;
  CefAppRenderAdapter& operator=(const CefAppRenderAdapter&) = delete;

  // CefApp:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  // CefRenderProcessHandler:
  void OnWebKitInitialized() override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  ~CefAppRenderAdapter() override;

  // Null until the script engine is ready.
  CefRefPtr<CefMessageRouterRendererSide> message_router_;

  IMPLEMENT_REFCOUNTING(CefAppRenderAdapter);
};

#endif  // QLN_SUBPROCESS_CEF_APP_RENDER_ADAPTER_H_
