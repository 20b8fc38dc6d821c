// CefShutdown's part for the browsers: the engine lets go of those that
// remain, without closing them.
#ifndef CEF_LIBCEF_BROWSER_BROWSER_SHUTDOWN_H_
#define CEF_LIBCEF_BROWSER_BROWSER_SHUTDOWN_H_

namespace cef_engine {

// Registers the hook once per engine start. UI thread.
void EnsureBrowserShutdownHook();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_BROWSER_SHUTDOWN_H_
