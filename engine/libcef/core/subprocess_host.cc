// Starting sub-processes of the browser process and talking to them.
#include <windows.h>

#include "include/cef_browser_process_handler.h"
#include "libcef/common/ipc.h"
#include "libcef/common/log.h"
#include "libcef/common/utf_convert.h"
#include "libcef/core/context.h"
#include "libcef/core/engine_state.h"

namespace cef_engine {

namespace {

// Owns the process handle and the channel of one sub-process. Destroying it closes both but does
// not terminate the process; EndSubprocesses does that when needed.
class SubprocessHostImpl : public SubprocessHost {
 public:
  SubprocessHostImpl(std::string kind,
                     PROCESS_INFORMATION info,
                     std::unique_ptr<Channel> channel)
      : kind_(std::move(kind)), info_(info), channel_(std::move(channel)) {
    // CreateProcessW hands out a thread handle as well; it is not needed and would leak.
    CloseHandle(info_.hThread);
  }
  ~SubprocessHostImpl() override {
    // EndSubprocesses may have closed the channel already, so Channel::Close has to accept a
    // second call.
    Close();
    CloseHandle(info_.hProcess);
  }

  const std::string& kind() const override { return kind_; }
  DWORD pid() const override { return info_.dwProcessId; }
  bool running() const override {
    // A wait of zero milliseconds only asks: a timeout means that the process handle is not
    // signalled yet.
    return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
  }
  bool Send(const IpcMessage& message) override {
    return channel_->Send(message);
  }
  bool Terminate() override {
    return TerminateProcess(info_.hProcess, 1) != FALSE;
  }
  DWORD WaitForExit(int timeout_ms) override {
    // A negative timeout becomes 0, as it would otherwise turn into a huge unsigned wait; -1 would
    // be INFINITE.
    WaitForSingleObject(info_.hProcess, timeout_ms < 0 ? 0 : timeout_ms);
    // Preset so that a failing GetExitCodeProcess reads as still running.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  void Close() override { channel_->Close(); }

  void Start(TaskLoop* loop,
             std::function<void(IpcMessage)> on_message,
             std::function<void()> on_closed) {
    channel_->Start(loop, std::move(on_message), std::move(on_closed));
  }

 private:
  const std::string kind_;
  PROCESS_INFORMATION info_;
  std::unique_ptr<Channel> channel_;
};

// Builds what ExecuteProcess reads on the other side: "type" picks the kind of process and
// "channel" names the pipe to connect to.
CefRefPtr<CommandLineImpl> SubprocessCommandLine(const CefSettings& settings,
                                                 const std::string& kind,
                                                 const std::wstring& pipe) {
  CefRefPtr<CommandLineImpl> command_line = new CommandLineImpl();
  command_line->SetProgram(CefString(&settings.browser_subprocess_path));
  command_line->AppendSwitchWithValue("type", kind);
  command_line->AppendSwitchWithValue("channel", pipe);
  if (LogEnabled()) {
    command_line->AppendSwitchWithValue("log-file", LogFile());
    command_line->AppendSwitchWithValue(
        "log-severity", std::to_string(static_cast<int>(LogSeverity())));
  }
  return command_line;
}

// The command line is taken by value because CreateProcessW may write into the buffer it gets.
// Handles are not inherited (FALSE), so the child reaches the channel by its pipe name alone.
bool StartProcess(const std::wstring& program,
                  std::wstring command_line,
                  PROCESS_INFORMATION* info) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  return CreateProcessW(program.c_str(), &command_line[0], nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, info) != FALSE;
}

// The engine's list keeps `host` for CefShutdown, and lets go of the hosts
// whose process has ended and whom nobody else holds: their handles, channel
// and reader thread go with them.
void KeepHost(std::shared_ptr<SubprocessHost> host) {
  // Has to stay above both locks: locals are destroyed in reverse order, so the hosts close their
  // channels after the locks are released.
  std::vector<std::shared_ptr<SubprocessHost>> ended;  // Freed after the locks.
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  EngineState* state = State();
  // The engine has ended since the launch began; the host then lives only as long as its caller
  // holds it.
  if (!state)
    return;
  std::lock_guard<std::mutex> list_lock(state->lock);
  std::vector<std::shared_ptr<SubprocessHost>> kept;
  for (std::shared_ptr<SubprocessHost>& held : state->subprocesses) {
    // A count of 1 means that the list is the last owner. A process that still runs is kept even
    // so, since CefShutdown has to end it.
    if (held.use_count() == 1 && !held->running())
      ended.push_back(std::move(held));
    else
      kept.push_back(std::move(held));
  }
  kept.push_back(std::move(host));
  state->subprocesses.swap(kept);
}

}  // namespace

std::shared_ptr<SubprocessHost> LaunchSubprocess(
    const std::string& kind,
    std::function<void(IpcMessage)> on_message,
    std::function<void()> on_closed) {
  // Copied under the lock and used without it, so that EngineLock is not held while the app's
  // handler runs and the process is created.
  CefSettings settings;
  CefRefPtr<CefApp> app;
  TaskLoop* ui = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    EngineState* state = State();
    if (!state)
      return nullptr;
    settings = state->settings;
    app = state->app;
    ui = state->ui_thread->loop();
  }
  std::wstring program = CefString(&settings.browser_subprocess_path);
  if (program.empty()) {
    EngineLog(LOGSEVERITY_ERROR, "no browser_subprocess_path: cannot start a " +
                                     kind + " process");
    return nullptr;
  }
  // The pipe is created before the process starts, so that it exists by the time the child tries
  // to connect.
  std::wstring pipe = Channel::UniquePipeName(kind);
  std::unique_ptr<Channel> channel = Channel::CreateServer(pipe);
  if (!channel)
    return nullptr;
  CefRefPtr<CommandLineImpl> command_line =
      SubprocessCommandLine(settings, kind, pipe);
  // The handler may add or change switches. The program that gets started still comes from the
  // settings, not from the changed command line.
  if (app) {
    if (CefRefPtr<CefBrowserProcessHandler> handler =
            app->GetBrowserProcessHandler()) {
      handler->OnBeforeChildProcessLaunch(command_line);
    }
  }
  PROCESS_INFORMATION info = {};
  // On failure the channel is freed on return, as no host has taken it over yet.
  if (!StartProcess(program, command_line->GetCommandLineString(), &info)) {
    EngineLog(LOGSEVERITY_ERROR, "cannot start the " + kind + " process " +
                                     WideToUtf8(program) + ": error " +
                                     std::to_string(GetLastError()));
    return nullptr;
  }
  // From here on the host owns the process handle and the channel, whichever way the function
  // ends.
  auto host =
      std::make_shared<SubprocessHostImpl>(kind, info, std::move(channel));
  // Both callbacks are delivered through the UI loop, whichever thread called LaunchSubprocess.
  host->Start(ui, std::move(on_message), std::move(on_closed));
  EngineLog(LOGSEVERITY_INFO, "started the " + kind + " process, pid " +
                                  std::to_string(info.dwProcessId));
  KeepHost(host);
  {
    // The host is stored as a weak_ptr, which does not add to the use count that KeepHost tests,
    // so the probe cannot keep an ended host alive.
    std::lock_guard<std::mutex> lock(Probe().lock);
    Probe().subprocesses.push_back({kind, info.dwProcessId, host});
  }
  return host;
}

}  // namespace cef_engine
