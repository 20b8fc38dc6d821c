// One engine for the whole browser test program: qln_cef.dll loaded by name,
// started once on the main thread, with a host window whose procedure counts
// the WM_CLOSE messages it receives.
#ifndef QLN_TESTS_INTEGRATION_ENGINE_ENVIRONMENT_H_
#define QLN_TESTS_INTEGRATION_ENGINE_ENVIRONMENT_H_

#include <windows.h>

#include <string>

#include "host_browser.h"
#include "qln_cef_api.h"

namespace qln_test {

class EngineEnvironment {
 public:
  static HWND host_window();
  static int host_close_requests();
  // LiveObjects() at the start of the current test, with the library object
  // made and the engine idle.
  static int baseline_objects();
  static const std::wstring& log_file();
};

// Queues the browser and waits for on_created; false on a timeout.
bool OpenBrowser(HostBrowser* browser, const qln_cef_browser_params& params);
bool OpenBrowser(HostBrowser* browser);
// Destroys the browser and waits for on_closed; false on a timeout.
bool CloseBrowser(HostBrowser* browser);
// Waits until the process holds no more reference-counted objects than at
// the start: no browser client, router or task left behind.
bool WaitForBaselineObjects(int timeout_ms = 20000);

// Standard Base64 and %XX decoding, for reading the load-error address.
std::string DecodeErrorPageUrl(const std::string& data_url);

}  // namespace qln_test

#endif  // QLN_TESTS_INTEGRATION_ENGINE_ENVIRONMENT_H_
