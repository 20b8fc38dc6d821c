// The test probe's questions about browsers.
#include <memory>

#include "include/test/cef_test_probe.h"
#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/browser/eval_requests.h"
#include "libcef/browser/ui_wait.h"

namespace cef_probe {

namespace {

// Bounds the waits of FrameUrls and KillRenderer; Eval takes its limit from the caller.
constexpr int kProbeWaitMs = 10000;

}  // namespace

std::vector<std::string> Alerts() {
  return cef_engine::RecordedAlerts();
}

std::vector<std::string> ConsoleMessages() {
  return cef_engine::RecordedConsoleMessages();
}

std::vector<std::string> ScriptsExecuted() {
  return cef_engine::RecordedScripts();
}

std::vector<std::string> ScriptSources() {
  return cef_engine::RecordedScriptSources();
}

int LiveBrowsers() {
  return cef_engine::BrowserCount();
}

std::vector<std::string> FrameUrls(HWND browser_window) {
  // The task holds its own share of the list, so it still has memory to write to if it runs after
  // the wait has given up. With no browser for the window the list stays empty.
  auto urls = std::make_shared<std::vector<std::string>>();
  cef_engine::RunOnUiAndWait(
      [browser_window, urls] {
        if (auto browser = cef_engine::FindBrowserByWindow(browser_window))
          *urls = browser->FrameUrls();
      },
      kProbeWaitMs);
  return *urls;
}

bool KillRenderer(HWND browser_window) {
  // Starts as false, which is also the answer when no browser has this window.
  auto killed = std::make_shared<bool>(false);
  cef_engine::RunOnUiAndWait(
      [browser_window, killed] {
        if (auto browser = cef_engine::FindBrowserByWindow(browser_window))
          *killed = browser->KillRenderer();
      },
      kProbeWaitMs);
  return *killed;
}

std::string Eval(HWND browser_window,
                 int frame_index,
                 const std::string& code,
                 int timeout_ms) {
  int request_id = cef_engine::BeginEvalRequest();
  bool posted =
      cef_engine::PostToUi([browser_window, frame_index, code, request_id] {
        auto browser = cef_engine::FindBrowserByWindow(browser_window);
        // A request that cannot be sent is completed at once, so the caller need not sit out its
        // timeout. Otherwise the renderer's "eval-result" message completes it, through
        // BrowserImpl::OnRendererMessage.
        if (!browser || !browser->SendEval(request_id, frame_index, code))
          cef_engine::CompleteEvalRequest(request_id, "<timeout>");
      });
  std::string result;
  // After a failed post no task will complete the request, so there is nothing to wait for.
  if (!cef_engine::WaitForEvalRequest(request_id, posted ? timeout_ms : 0,
                                      &result)) {
    return "<timeout>";
  }
  return result;
}

}  // namespace cef_probe
