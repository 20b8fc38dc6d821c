// What the browsers use of the rest of the engine (threads, sub-processes,
// cookies, log, values), in one place.
#ifndef CEF_LIBCEF_BROWSER_ENGINE_GLUE_H_
#define CEF_LIBCEF_BROWSER_ENGINE_GLUE_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libcef/common/ipc.h"
#include "include/internal/cef_types.h"

namespace cef_engine {

// Posts to the engine's UI thread; false when it does not run.
bool PostToUi(std::function<void()> task, int64_t delay_ms = 0);
bool OnUiThread();

void BrowserLog(cef_log_severity_t severity, const std::string& text);

// A renderer process of one browser and its channel.
class RendererProcess {
 public:
  virtual ~RendererProcess() = default;

  // Starts `browser_subprocess_path --type=renderer`; messages and the
  // channel's close are delivered on the UI thread. Null when it could not
  // be started.
  static std::unique_ptr<RendererProcess> Launch(
      std::function<void(IpcMessage)> on_message,
      std::function<void()> on_closed);

  virtual bool Send(const IpcMessage& message) = 0;
  virtual bool Terminate() = 0;
  // The exit code once the process has ended (waits at most `timeout_ms`);
  // STILL_ACTIVE when it still runs.
  virtual DWORD WaitForExit(int timeout_ms) = 0;
  // Stops delivering messages and closes the channel.
  virtual void Close() = 0;
};

// Cookie jar: "name=value; name2=value2" for a request, and Set-Cookie in.
std::string CookieHeaderForUrl(const std::string& url);
void StoreCookieFromUrl(const std::string& url, const std::string& set_cookie);

// Runs `hook` on CefShutdown, before the engine stops its threads.
void AddShutdownHook(std::function<void()> hook);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_ENGINE_GLUE_H_
