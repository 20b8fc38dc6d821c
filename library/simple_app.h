// The application object of the browser process.
#ifndef QLN_LIBRARY_SIMPLE_APP_H_
#define QLN_LIBRARY_SIMPLE_APP_H_

#include <functional>

#include "include/cef_app.h"
#include "include/cef_browser_process_handler.h"

namespace qln {

// Puts the library's fixed switches onto the browser process's command line
// and runs a stored function once the engine's context is up.
class SimpleApp : public CefApp, public CefBrowserProcessHandler {
 public:
  // `on_context_initialized` must hold a target.
  explicit SimpleApp(std::function<void()> on_context_initialized);

  SimpleApp(const SimpleApp&) = delete;
  SimpleApp& operator=(const SimpleApp&) = delete;

  // CefApp:
  void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;

  // CefBrowserProcessHandler:
  void OnContextInitialized() override;

 private:
  const std::function<void()> on_context_initialized_;

  IMPLEMENT_REFCOUNTING(SimpleApp);
};

}  // namespace qln

#endif  // QLN_LIBRARY_SIMPLE_APP_H_
