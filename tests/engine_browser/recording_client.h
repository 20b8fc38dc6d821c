// A client of the engine that records, in order, what the engine tells it
// about its one browser.
#ifndef QLN_TESTS_ENGINE_BROWSER_RECORDING_CLIENT_H_
#define QLN_TESTS_ENGINE_BROWSER_RECORDING_CLIENT_H_

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_display_handler.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_load_handler.h"
#include "include/cef_request_handler.h"

class RecordingClient : public CefClient,
                        public CefDisplayHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler {
 public:
  RecordingClient() = default;

  // What DoClose does besides recording: destroy the browser window or not,
  // and what it returns.
  void set_do_close(bool destroy_window, bool result) {
    destroy_in_do_close_ = destroy_window;
    do_close_result_ = result;
  }
  // Navigations to addresses containing `text` are cancelled.
  void set_cancel_text(const std::string& text) { cancel_text_ = text; }

  // Events: "created", "loading", "loaded", "start <url>", "address <url>",
  // "end <url> <status>", "error <url> <code> <text>", "browse <url>",
  // "title <title>", "console <message>", "terminated <status>", "do-close",
  // "window-destroyed" (DestroyWindow inside DoClose returned),
  // "before-close", and whatever the test notes.
  std::vector<std::string> Events() const;
  bool HasEvent(const std::string& event) const;
  // Index of the first event starting with `prefix`, or -1.
  int FindEvent(const std::string& prefix) const;
  int CountEvents(const std::string& prefix) const;
  // The events that name `url`, in order.
  std::vector<std::string> EventsAbout(const std::string& url) const;
  HWND window() const;
  // GetWindowHandle() inside OnBeforeClose.
  HWND closed_window() const;
  CefRefPtr<CefBrowser> browser() const;
  void Note(const std::string& event) { Add(event); }

  // CefClient:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefDisplayHandler:
  void OnAddressChange(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                        cef_log_severity_t level,
                        const CefString& message,
                        const CefString& source,
                        int line) override;

  // CefLifeSpanHandler:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool isLoading,
                            bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   TransitionType transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus status) override;

 private:
  void Add(const std::string& event);

  mutable std::mutex lock_;
  std::vector<std::string> events_;
  CefRefPtr<CefBrowser> browser_;
  HWND window_ = nullptr;
  HWND closed_window_ = nullptr;
  bool destroy_in_do_close_ = false;
  bool do_close_result_ = false;
  std::string cancel_text_;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

#endif  // QLN_TESTS_ENGINE_BROWSER_RECORDING_CLIENT_H_
