// The browsers the engine holds, and what the test probe reads of them.
#ifndef CEF_LIBCEF_BROWSER_BROWSER_REGISTRY_H_
#define CEF_LIBCEF_BROWSER_BROWSER_REGISTRY_H_

#include <windows.h>

#include <string>
#include <vector>

#include "include/base/cef_basictypes.h"
#include "include/internal/cef_ptr.h"

namespace cef_engine {

class BrowserImpl;

int NextBrowserId();
int64 NextFrameId();

// Any thread. The registry holds a reference to each registered browser.
void RegisterBrowser(CefRefPtr<BrowserImpl> browser);
void UnregisterBrowser(int browser_id);
CefRefPtr<BrowserImpl> FindBrowser(int browser_id);
CefRefPtr<BrowserImpl> FindBrowserByWindow(HWND window);
std::vector<CefRefPtr<BrowserImpl>> AllBrowsers();
int BrowserCount();

// Process-wide records of what pages and clients did.
void RecordAlert(const std::string& text);
void RecordConsoleMessage(const std::string& text);
void RecordScriptExecuted(const std::string& code,
                          const std::string& script_url,
                          int start_line);
std::vector<std::string> RecordedAlerts();
std::vector<std::string> RecordedConsoleMessages();
std::vector<std::string> RecordedScripts();
std::vector<std::string> RecordedScriptSources();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_BROWSER_REGISTRY_H_
