#include "libcef/browser/browser_shutdown.h"

#include <atomic>

#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/core/context.h"

namespace cef_engine {

namespace {

std::atomic<bool> hook_registered{false};

// Browsers the client never closed: their windows ended with the UI thread,
// unannounced, and their renderers with the other sub-processes.
void ReleaseRemainingBrowsers() {
  hook_registered = false;
  for (const CefRefPtr<BrowserImpl>& browser : AllBrowsers())
    browser->ReleaseEngineReferences();
}

}  // namespace

void EnsureBrowserShutdownHook() {
  if (!hook_registered.exchange(true))
    AddShutdownHook(&ReleaseRemainingBrowsers);
}

}  // namespace cef_engine
