// The window a document's script sees beyond the language itself: window and
// self, alert, console, timers, location and document.title.
#ifndef CEF_LIBCEF_RENDERER_PAGE_GLOBALS_H_
#define CEF_LIBCEF_RENDERER_PAGE_GLOBALS_H_

#include "libcef/renderer/page_host.h"
#include "libcef/renderer/v8_context_impl.h"

namespace cef_engine {

// Installs them into `context` (a fresh one), talking to `host`.
void InstallPageGlobals(CefRefPtr<V8ContextImpl> context,
                        CefRefPtr<PageHost> host);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_PAGE_GLOBALS_H_
