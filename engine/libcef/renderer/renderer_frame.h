// A frame in the renderer: its current document's address, title and
// script context.
#ifndef CEF_LIBCEF_RENDERER_RENDERER_FRAME_H_
#define CEF_LIBCEF_RENDERER_RENDERER_FRAME_H_

#include <string>
#include <vector>

#include "include/cef_frame.h"
#include "libcef/renderer/page_host.h"
#include "libcef/renderer/renderer_browser.h"
#include "libcef/renderer/v8_context_impl.h"

namespace cef_engine {

class RendererFrame : public CefFrame, public PageHost {
 public:
  RendererFrame(CefRefPtr<RendererBrowser> browser, int64 id, int64 parent_id);
  RendererFrame(const RendererFrame&) = delete;
  RendererFrame& operator=(const RendererFrame&) = delete;

  int64 parent_id() const { return parent_id_; }
  // A new document (UTF-8).
  void SetDocument(const std::string& url, const std::string& title);
  CefRefPtr<V8ContextImpl> context() const { return context_; }
  // A new context drops the old document's unload handlers.
  void set_context(CefRefPtr<V8ContextImpl> context);
  // Runs the document's unload handlers (onunload first).
  void RunUnloadHandlers();
  void Detach() { detached_ = true; }

  // CefFrame:
  bool IsValid() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return parent_id_ < 0; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override { return CefString(url_); }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Context> GetV8Context() override { return context_; }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // PageHost:
  std::string DocumentUrl() override { return url_; }
  std::string DocumentTitle() override { return title_; }
  void SetDocumentTitle(const std::string& title) override;
  void Navigate(const std::string& url) override;
  void ShowAlert(const std::string& text) override;
  void AddConsoleMessage(cef_log_severity_t level,
                         const std::string& message,
                         const std::string& source,
                         int line) override;
  void AddUnloadListener(CefRefPtr<CefV8Value> listener) override;
  void SetOnUnload(CefRefPtr<CefV8Value> handler) override;
  CefRefPtr<CefV8Value> GetOnUnload() override { return onunload_; }

 private:
  IpcMessage Message(const char* name) const;
  // Tells the browser whether the document has an unload handler, when that
  // changes: its close waits for the unload only then.
  void ReportUnloadHandler();

  const CefRefPtr<RendererBrowser> browser_;
  const int64 id_;
  const int64 parent_id_;
  std::string url_;
  std::string title_;
  CefRefPtr<V8ContextImpl> context_;
  bool detached_ = false;
  CefRefPtr<CefV8Value> onunload_;
  std::vector<CefRefPtr<CefV8Value>> unload_listeners_;
  bool reported_unload_handler_ = false;

  IMPLEMENT_REFCOUNTING(RendererFrame);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_RENDERER_FRAME_H_
