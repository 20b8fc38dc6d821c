// The started engine of the browser process: the settings it was given, the
// app, the process command line, the UI thread and the sub-processes.
#ifndef CEF_LIBCEF_CORE_CONTEXT_H_
#define CEF_LIBCEF_CORE_CONTEXT_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "libcef/common/ipc.h"

namespace cef_engine {

class TaskLoop;

// One sub-process and its channel. Messages and the channel's end arrive on
// the UI thread.
class SubprocessHost {
 public:
  virtual ~SubprocessHost() = default;

  virtual const std::string& kind() const = 0;
  virtual DWORD pid() const = 0;
  virtual bool running() const = 0;
  virtual bool Send(const IpcMessage& message) = 0;
  virtual bool Terminate() = 0;
  // The exit code once ended (waits at most `timeout_ms`); STILL_ACTIVE when
  // it still runs.
  virtual DWORD WaitForExit(int timeout_ms) = 0;
  // Stops delivery and closes the channel (the sub-process then ends).
  virtual void Close() = 0;
};

// Starts `browser_subprocess_path --type=<kind> --channel=<pipe>` plus the log
// switches, after OnBeforeChildProcessLaunch. Null, logged, when the engine
// does not run or the program cannot be started. The engine keeps the host
// too while its process runs or someone else holds it, and ends it on
// CefShutdown.
std::shared_ptr<SubprocessHost> LaunchSubprocess(
    const std::string& kind,
    std::function<void(IpcMessage)> on_message,
    std::function<void()> on_closed);

// Runs `hook` at CefShutdown, on its thread, once the UI thread and the
// sub-processes have ended.
void AddShutdownHook(std::function<void()> hook);

// The engine's state; valid between a successful Initialize and CefShutdown.
bool EngineRunning();
const CefSettings& EngineSettings();
CefRefPtr<CefApp> EngineApp();
TaskLoop* UiLoop();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_CORE_CONTEXT_H_
