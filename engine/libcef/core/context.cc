// Engine start-up and shut-down in the browser process.
#include "libcef/core/context.h"

#include <windows.h>

#include "include/cef_browser_process_handler.h"
#include "libcef/common/entry_points.h"
#include "libcef/common/log.h"
#include "libcef/common/task_loop.h"
#include "libcef/core/engine_state.h"

namespace cef_engine {

namespace {

// Milliseconds. The sub-processes share this much for ending by themselves, and each one that has
// to be terminated is then waited for up to the same time again.
constexpr DWORD kSubprocessExitTimeoutMs = 5000;

// Never destroyed: at process exit the threads its teardown would wait for
// are gone already, and a process must always be able to end.
std::unique_ptr<EngineState>& StateSlot() {
  static auto* const state = new std::unique_ptr<EngineState>();
  return *state;
}

// Runs after the app has had its turn at the command line, so argv shows the app's changes.
// Settings, argv and sub-processes replace those of the last run, while initialize_count adds up
// over start-ups.
void RecordForProbe(const CefSettings& settings,
                    CefRefPtr<CommandLineImpl> command_line) {
  ProbeRecord& probe = Probe();
  std::lock_guard<std::mutex> lock(probe.lock);
  probe.settings = settings;
  ++probe.initialize_count;
  probe.argv = command_line->ArgvUtf8();
  probe.subprocesses.clear();
}

// The returned host is dropped here; the reference that KeepHost put into the engine's list keeps
// it alive until CefShutdown.
void StartGpuProcess() {
  // It needs no messages; it just lives as long as the engine.
  if (!LaunchSubprocess(
          "gpu-process", [](IpcMessage) {}, [] {}))
    EngineLog(LOGSEVERITY_WARNING, "going on without a gpu-process");
}

// Tells every process to quit before waiting for the first, so that they wind down side by side
// rather than one after another.
void EndSubprocesses(std::vector<std::shared_ptr<SubprocessHost>> hosts) {
  for (auto& host : hosts) {
    host->Send(IpcMessage{"quit", {}});
    host->Close();
  }
  // One deadline for the whole list: if the first process takes 3000 ms, the second has 2000 ms
  // left. Once the time is used up, left is 0 and WaitForExit merely looks whether the process has
  // ended.
  ULONGLONG deadline = GetTickCount64() + kSubprocessExitTimeoutMs;
  for (auto& host : hosts) {
    ULONGLONG now = GetTickCount64();
    int left = now < deadline ? static_cast<int>(deadline - now) : 0;
    if (host->WaitForExit(left) == STILL_ACTIVE) {
      EngineLog(LOGSEVERITY_WARNING, "ending the " + host->kind() +
                                         " process " +
                                         std::to_string(host->pid()));
      host->Terminate();
      // TerminateProcess only starts the ending, so this waits until the process is really gone.
      host->WaitForExit(kSubprocessExitTimeoutMs);
    }
  }
}

}  // namespace

EngineState* State() {
  return StateSlot().get();
}

// Recursive because Initialize holds it while it calls the app, and the app may call back into
// functions here that take it again on the same thread.
std::recursive_mutex& EngineLock() {
  static std::recursive_mutex lock;
  return lock;
}

ProbeRecord& Probe() {
  static auto* const record = new ProbeRecord();  // As StateSlot().
  return *record;
}

bool EngineRunning() {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  return State() != nullptr;
}

// The reference outlives the lock: it points into the engine's state and dangles once CefShutdown
// has freed that. Without an engine it refers to a static default object.
const CefSettings& EngineSettings() {
  static const CefSettings empty;
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  return State() ? State()->settings : empty;
}

CefRefPtr<CefApp> EngineApp() {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  return State() ? State()->app : nullptr;
}

// The lock covers the lookup, not the use of the loop afterwards, so callers must not keep the
// pointer beyond CefShutdown.
TaskLoop* UiLoop() {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  return State() ? State()->ui_thread->loop() : nullptr;
}

// Without a running engine the hook is dropped, not run. EngineLock is taken before the state's
// own lock, the same order as in KeepHost; turning it round in one place could deadlock.
void AddShutdownHook(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  if (EngineState* state = State()) {
    std::lock_guard<std::mutex> list_lock(state->lock);
    state->shutdown_hooks.push_back(std::move(hook));
  }
}

bool Initialize(const CefMainArgs& args,
                const CefSettings& settings,
                CefRefPtr<CefApp> application,
                void* windows_sandbox_info) {
  std::unique_lock<std::recursive_mutex> lock(EngineLock());
  // A second call succeeds but ignores its arguments: the settings and app of the first stay in
  // force and the probe does not count it.
  if (State()) {
    EngineLog(LOGSEVERITY_WARNING, "CefInitialize: the engine already runs");
    return true;
  }
  ConfigureLog(CefString(&settings.log_file), settings.log_severity);

  auto state = std::make_unique<EngineState>();
  state->settings = settings;
  state->app = application;
  state->command_line = CommandLineImpl::FromProcess();
  // The program is saved and put back around Reset, so that the app still gets a command line that
  // names it.
  if (settings.command_line_args_disabled) {
    CefString program = state->command_line->GetProgram();
    state->command_line->Reset();
    state->command_line->SetProgram(program);
  }
  if (application)
    application->OnBeforeCommandLineProcessing(CefString(),
                                               state->command_line);
  // Comes after the app's changes because the global command line is a copy: what is changed later
  // would not show in it.
  CommandLineImpl::SetGlobal(state->command_line);
  RecordForProbe(settings, state->command_line);

  // CefShutdown compares this with its own thread and ignores the call when they differ.
  state->started_on_thread = GetCurrentThreadId();
  state->ui_thread = std::make_unique<TaskLoopThread>();
  state->ui_thread->Start();
  RegisterThread(TID_UI, state->ui_thread->loop());
  // Published only when the UI thread runs and is registered, since UiLoop and LaunchSubprocess
  // use ui_thread without a null check.
  StateSlot() = std::move(state);
  // Released before the launch and the app's callbacks, so that other threads, the UI thread among
  // them, can take EngineLock meanwhile.
  lock.unlock();

  EngineLog(LOGSEVERITY_INFO, "engine started");
  StartGpuProcess();
  if (application) {
    CefRefPtr<CefBrowserProcessHandler> handler =
        application->GetBrowserProcessHandler();
    // Posted, not called: Initialize can return before OnContextInitialized has run. The lambda's
    // reference keeps the handler alive until then.
    if (handler)
      UiLoop()->Post([handler] { handler->OnContextInitialized(); });
  }
  return true;
}

}  // namespace cef_engine

// Ends things in the order of their dependence: UI thread, sub-processes, hooks, and the state
// last. Does nothing when the engine does not run.
void CefShutdown() {
  using namespace cef_engine;
  EngineState* state = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    state = State();
  }
  if (!state)
    return;
  if (state->started_on_thread != GetCurrentThreadId()) {
    EngineLog(LOGSEVERITY_WARNING,
              "CefShutdown called on another thread than CefInitialize: "
              "ignored");
    return;
  }
  // The caller's messages wait: the UI thread runs what is queued and ends.
  // Windows it still owns go with it.
  state->ui_thread->StopAfterPendingTasks();
  RegisterThread(TID_UI, nullptr);

  // Both lists are moved out under the lock and worked through without it, as waiting for
  // processes and running hooks can take long and hooks may call back into the engine.
  std::vector<std::shared_ptr<SubprocessHost>> hosts;
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> lock(state->lock);
    hosts.swap(state->subprocesses);
    hooks.swap(state->shutdown_hooks);
  }
  EndSubprocesses(std::move(hosts));
  for (auto& hook : hooks)
    hook();

  // Declared outside the locked block, so the state is destroyed when the function returns and not
  // under EngineLock. Until the move State() is still set, which lets the hooks read the settings
  // and the app.
  std::unique_ptr<EngineState> ended;
  {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    ended = std::move(StateSlot());
  }
  EngineLog(LOGSEVERITY_INFO, "engine shut down");
}
