// What the started engine holds, shared by the start-up, shut-down and
// sub-process code.
#ifndef CEF_LIBCEF_CORE_ENGINE_STATE_H_
#define CEF_LIBCEF_CORE_ENGINE_STATE_H_

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "include/cef_app.h"
#include "libcef/common/task_loop.h"
#include "libcef/core/command_line_impl.h"
#include "libcef/core/context.h"

namespace cef_engine {

struct EngineState {
  CefSettings settings;
  CefRefPtr<CefApp> app;
  CefRefPtr<CommandLineImpl> command_line;
  std::unique_ptr<TaskLoopThread> ui_thread;
  DWORD started_on_thread = 0;  // CefShutdown belongs on the same one.
  std::mutex lock;              // Guards the two lists.
  std::vector<std::function<void()>> shutdown_hooks;
  std::vector<std::shared_ptr<SubprocessHost>> subprocesses;
};

// Null unless the engine runs. Guarded by EngineLock().
EngineState* State();
std::recursive_mutex& EngineLock();

// A started sub-process as the probe shows it; the host itself may be gone
// (its process had ended by then).
struct ProbedSubprocess {
  std::string kind;
  DWORD pid = 0;
  std::weak_ptr<SubprocessHost> host;
};

// Remembered for the test probe until the next start-up.
struct ProbeRecord {
  std::mutex lock;
  CefSettings settings;
  int initialize_count = 0;
  std::vector<std::string> argv;
  std::vector<ProbedSubprocess> subprocesses;
  std::vector<std::string> cookie_deletion_threads;
};
ProbeRecord& Probe();
// Notes which thread a DeleteCookies call came on.
void RecordCookieDeletion();

}  // namespace cef_engine

#endif  // CEF_LIBCEF_CORE_ENGINE_STATE_H_
