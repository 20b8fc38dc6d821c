// A browser made straight through the engine's API, with the least client
// that can show the benchmark page, carry its queries through the engine's
// message router and close it: the primitive the package's browser wraps.
#ifndef QLN_BENCHMARKS_RAW_CLIENT_H_
#define QLN_BENCHMARKS_RAW_CLIENT_H_

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_load_handler.h"
#include "include/wrapper/cef_message_router.h"
#include "message_pump.h"
#include "query_timeline.h"

namespace qln_bench {

class RawClient : public CefClient,
                  public CefLifeSpanHandler,
                  public CefLoadHandler {
 public:
  // Every query is marked on `timeline` when one is given, then answered
  // "OK" at once; with `convert_request` its text is first made UTF-8, as
  // the package does for its host.
  explicit RawClient(QueryTimeline* timeline = nullptr,
                     bool convert_request = false);
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Main thread: each posts its work to TID_UI and waits for its outcome.
  bool Open(HWND parent, const std::string& url, int timeout_ms);
  bool WaitLoadEnds(int count, int timeout_ms);
  bool Close(int timeout_ms);
  // Main thread: queued, not waited for.
  bool ExecuteJavaScript(const std::string& code);
  HWND window() const { return window_.load(); }

  // CefClient:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefLifeSpanHandler:
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;

 private:
  class QueryAnswerer;

  ~RawClient() override;

  // TID_UI.
  void CreateOnUi(HWND parent, std::string url);
  void CloseOnUi();
  void ExecuteOnUi(std::string code);

  std::unique_ptr<QueryAnswerer> answerer_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  CefRefPtr<CefBrowser> browser_;  // TID_UI only.
  std::atomic<HWND> window_{nullptr};
  std::atomic<int> load_ends_{0};
  std::atomic<bool> closed_{false};
  WakeEvent wake_;

  IMPLEMENT_REFCOUNTING(RawClient);
};

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_RAW_CLIENT_H_
