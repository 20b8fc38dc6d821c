#include "libcef/browser/browser_shutdown.h"

#include <atomic>

#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/browser/ui_wait.h"
#include "libcef/core/context.h"

namespace cef_engine {

namespace {

constexpr int kShutdownWaitMs = 10000;

std::atomic<bool> hook_registered{false};

void DestroyRemainingBrowsers() {
  hook_registered = false;
  RunOnUiAndWait(
      [] {
        // Each window's WM_DESTROY runs the browser's close: contexts
        // released, renderer told to quit, OnBeforeClose.
        for (const CefRefPtr<BrowserImpl>& browser : AllBrowsers()) {
          HWND window = browser->GetWindowHandle();
          if (IsWindow(window)) {
            // The parent's thread may be the one waiting in CefShutdown:
            // it must not be sent WM_PARENTNOTIFY.
            SetWindowLongPtrW(
                window, GWL_EXSTYLE,
                GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
            DestroyWindow(window);
          } else
            browser->OnWindowDestroyed();
        }
      },
      kShutdownWaitMs);
}

}  // namespace

void EnsureBrowserShutdownHook() {
  if (!hook_registered.exchange(true))
    AddShutdownHook(&DestroyRemainingBrowsers);
}

}  // namespace cef_engine
