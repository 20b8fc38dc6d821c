/*
 * Adds switches to the engine's command line and passes on the news that its context is ready,
 * which reaches this object because GetBrowserProcessHandler returns the object itself.
 */
#include "simple_app.h"

#include <utility>

#include "include/cef_command_line.h"

namespace qln {

SimpleApp::SimpleApp(std::function<void()> on_context_initialized)
    : on_context_initialized_(std::move(on_context_initialized)) {}

void SimpleApp::OnBeforeCommandLineProcessing(
    const CefString& process_type,
    CefRefPtr<CefCommandLine> command_line) {
  // Appended whatever is already there: the engine's last value wins.
  command_line->AppendSwitchWithValue("enable-media-stream", "1");
  command_line->AppendSwitchWithValue("autoplay-policy",
                                      "no-user-gesture-required");
  command_line->AppendSwitch("disable-request-handling-for-testing");
}

CefRefPtr<CefBrowserProcessHandler> SimpleApp::GetBrowserProcessHandler() {
  return this;
}

void SimpleApp::OnContextInitialized() {
  // Called unchecked: an empty function would throw std::bad_function_call here.
  on_context_initialized_();
}

}  // namespace qln
