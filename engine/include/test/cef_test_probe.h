// Stand-in only: what tests may ask the engine about what it was given and
// did. Callable from any thread of the browser (test) process. The package
// itself never includes this.
#ifndef CEF_INCLUDE_TEST_CEF_TEST_PROBE_H_
#define CEF_INCLUDE_TEST_CEF_TEST_PROBE_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/internal/cef_export.h"

namespace cef_probe {

// A string field of the settings the last CefInitialize received (UTF-8), by
// its C name ("log_file", "browser_subprocess_path", ...).
CEF_EXPORT std::string SettingText(const std::string& field);
// A number field by its C name ("size", "no_sandbox", "log_severity", ...).
CEF_EXPORT int64_t SettingNumber(const std::string& field);
CEF_EXPORT int InitializeCount();

// The browser process's command line after OnBeforeCommandLineProcessing.
CEF_EXPORT std::vector<std::string> BrowserProcessArgv();

// Reference-counted objects alive in this process.
CEF_EXPORT int LiveObjects();

struct Subprocess {
  std::string type;
  unsigned long pid;
  bool running;
};
// Every sub-process started since CefInitialize.
CEF_EXPORT std::vector<Subprocess> Subprocesses();

CEF_EXPORT std::vector<std::string> Alerts();
CEF_EXPORT std::vector<std::string> ConsoleMessages();
// "host\tname=value".
CEF_EXPORT std::vector<std::string> Cookies();
// The code of every ExecuteJavaScript, in order.
CEF_EXPORT std::vector<std::string> ScriptsExecuted();
// "script_url\tstart_line" of every ExecuteJavaScript, in order.
CEF_EXPORT std::vector<std::string> ScriptSources();
// Every DeleteCookies call, in order: "ui" when made on TID_UI, else "other".
CEF_EXPORT std::vector<std::string> CookieDeletionThreads();
// Queries pending in the browser-side message routers of this process.
CEF_EXPORT int PendingRouterQueries();
// The current URL of every frame of that browser, main frame first.
CEF_EXPORT std::vector<std::string> FrameUrls(HWND browser_window);

// Runs `code` in that frame's context and returns String(result), or
// "<timeout>"; the waiting thread keeps pumping its own messages.
CEF_EXPORT std::string Eval(HWND browser_window,
                            int frame_index,
                            const std::string& code,
                            int timeout_ms);

// TerminateProcess on that browser's renderer.
CEF_EXPORT bool KillRenderer(HWND browser_window);
// Browsers the engine still holds.
CEF_EXPORT int LiveBrowsers();

}  // namespace cef_probe

#endif  // CEF_INCLUDE_TEST_CEF_TEST_PROBE_H_
