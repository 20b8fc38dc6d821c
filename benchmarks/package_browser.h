// A browser made through qln_cef.dll, as a host sees it: its record and what
// the host callbacks brought back.
#ifndef QLN_BENCHMARKS_PACKAGE_BROWSER_H_
#define QLN_BENCHMARKS_PACKAGE_BROWSER_H_

#include <windows.h>

#include <atomic>
#include <string>

#include "message_pump.h"
#include "qln_cef.h"
#include "qln_cef_api.h"
#include "query_timeline.h"

namespace qln_bench {

class PackageBrowser {
 public:
  // Every on_query is marked on `timeline` when one is given.
  explicit PackageBrowser(QueryTimeline* timeline = nullptr);
  PackageBrowser(const PackageBrowser&) = delete;
  PackageBrowser& operator=(const PackageBrowser&) = delete;

  // Queues the browser and waits for on_created.
  bool Open(const qln_test::QlnCefApi& api,
            HWND parent,
            const std::string& url,
            int timeout_ms);
  bool WaitLoadEnds(int count, int timeout_ms);
  // Queues its destruction and waits for on_closed.
  bool Close(const qln_test::QlnCefApi& api, int timeout_ms);
  HWND window() const { return window_.load(); }

 private:
  static void QLN_CEF_CALL OnCreated(HWND browser_window, void* user_data);
  static void QLN_CEF_CALL OnQuery(const char* request, void* user_data);
  static void QLN_CEF_CALL OnClosed(HWND browser_window, void* user_data);
  static void QLN_CEF_CALL OnLoadEnd(void* user_data);

  QueryTimeline* const timeline_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<int> load_ends_{0};
  std::atomic<bool> closed_{false};
  WakeEvent wake_;
};

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_PACKAGE_BROWSER_H_
