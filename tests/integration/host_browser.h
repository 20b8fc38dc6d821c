// A browser as the test host sees it: the record it passes, and everything
// the library's callbacks brought back (thread, arguments, order).
#ifndef QLN_TESTS_INTEGRATION_HOST_BROWSER_H_
#define QLN_TESTS_INTEGRATION_HOST_BROWSER_H_

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "qln_cef.h"

namespace qln_test {

struct CallbackEvent {
  enum Kind { kCreated, kQuery, kClosed, kLoadEnd } kind;
  long sequence;       // Process-wide order of all callbacks.
  DWORD thread_id;
  bool on_ui_thread;   // CefCurrentlyOn(TID_UI) inside the callback.
  void* user_data;
  HWND window;         // kCreated, kClosed.
  std::string request; // kQuery.
};

class HostBrowser {
 public:
  explicit HostBrowser(std::string url);
  ~HostBrowser();
  HostBrowser(const HostBrowser&) = delete;
  HostBrowser& operator=(const HostBrowser&) = delete;

  // A full 52-byte record with all four callbacks, user_data = this.
  qln_cef_browser_params Params(HWND parent, RECT bounds = {0, 0, 640, 480});

  // Hooks run inside the callbacks, on the engine's UI thread.
  std::function<void(HWND)> on_created_hook;
  std::function<void(const std::string&)> on_query_hook;
  std::function<void()> on_load_end_hook;

  std::vector<CallbackEvent> events() const;
  std::vector<CallbackEvent> events(CallbackEvent::Kind kind) const;
  int count(CallbackEvent::Kind kind) const;
  std::vector<std::string> queries() const;
  HWND window() const { return window_.load(); }

  // Pumps the calling thread's messages until the condition holds.
  bool WaitCreated(int timeout_ms = 20000);
  bool WaitClosed(int timeout_ms = 20000);
  bool WaitQueries(size_t n, int timeout_ms = 20000);
  bool WaitLoadEnds(int n, int timeout_ms = 20000);

  const std::string& url() const { return url_; }

  // Host callbacks; user_data must be a live HostBrowser, else the call is
  // counted as stray.
  static void QLN_CEF_CALL OnCreated(HWND window, void* user_data);
  static void QLN_CEF_CALL OnQuery(const char* request, void* user_data);
  static void QLN_CEF_CALL OnClosed(HWND window, void* user_data);
  static void QLN_CEF_CALL OnLoadEnd(void* user_data);
  // Callbacks that must never be called: they only count.
  static void QLN_CEF_CALL TrapClosed(HWND window, void* user_data);
  static void QLN_CEF_CALL TrapLoadEnd(void* user_data);

  static int stray_calls();
  static int trap_calls();

 private:
  void Record(CallbackEvent event);

  const std::string url_;
  mutable std::mutex mutex_;
  std::vector<CallbackEvent> events_;
  std::atomic<HWND> window_{nullptr};
};

// Builds a callback event for the calling thread.
CallbackEvent MakeEvent(CallbackEvent::Kind kind, void* user_data);

}  // namespace qln_test

#endif  // QLN_TESTS_INTEGRATION_HOST_BROWSER_H_
