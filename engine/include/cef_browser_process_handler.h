/*
 * Callbacks for the browser process, from engine start to the launch of child processes. Each has
 * a default that does nothing or returns null, so an implementation overrides just what it needs
 * and is handed over through CefApp::GetBrowserProcessHandler().
 */
#ifndef CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
#define CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_client.h"
#include "include/cef_command_line.h"
#include "include/cef_values.h"

class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  // On the UI thread once the engine has started.
  virtual void OnContextInitialized() {}
  virtual void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> command_line) {}
  virtual void OnScheduleMessagePumpWork(int64 delay_ms) {}
  virtual CefRefPtr<CefClient> GetDefaultClient() { return nullptr; }
};

#endif  // CEF_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
