// A sub-process's entry: the "type" switch picks what it runs.
#include <windows.h>

#include <cstdlib>

#include "libcef/common/entry_points.h"
#include "libcef/common/ipc.h"
#include "libcef/common/log.h"
#include "libcef/common/process_entry.h"
#include "libcef/common/task_loop.h"
#include "libcef/core/command_line_impl.h"

namespace cef_engine {

namespace {

// Without the switches the browser process gives, a sub-process logs nothing.
void ConfigureLogFromSwitches(CefRefPtr<CefCommandLine> command_line) {
  // The browser process adds the log switches only while its own log is enabled, so a missing
  // severity means there is nothing to log to.
  if (!command_line->HasSwitch("log-severity")) {
    ConfigureLog(std::wstring(), LOGSEVERITY_DISABLE);
    return;
  }
  // SubprocessCommandLine writes the severity as a decimal number, which is read back here.
  int severity = std::atoi(
      command_line->GetSwitchValue("log-severity").ToString().c_str());
  ConfigureLog(command_line->GetSwitchValue("log-file"),
               static_cast<cef_log_severity_t>(severity));
}

// Kinds other than the renderer serve nothing: they live until the channel
// closes or "quit" arrives.
int RunWaitingProcess(const std::string& kind, const std::wstring& pipe) {
  std::unique_ptr<Channel> channel = Channel::Connect(pipe);
  if (!channel) {
    EngineLog(LOGSEVERITY_ERROR, kind + " process: no channel");
    return 0;
  }
  // Declared after the channel, so it is destroyed first. The Close below therefore has to stay:
  // it ends the deliveries into this loop while the loop still exists.
  TaskLoop loop;
  channel->Start(
      &loop,
      [&loop](IpcMessage message) {
        if (message.name == "quit")
          loop.Quit();
      },
      [&loop] { loop.Quit(); });
  // Blocks until one of the two callbacks above calls Quit.
  loop.Run();
  channel->Close();
  EngineLog(LOGSEVERITY_INFO, kind + " process ends");
  return 0;
}

}  // namespace

// Returns -1 when there is no "type" switch, which marks the browser process: the caller then goes
// on with its own start-up. Otherwise it runs the sub-process to its end and returns the exit
// code.
int ExecuteProcess(const CefMainArgs& args,
                   CefRefPtr<CefApp> application,
                   void* windows_sandbox_info) {
  CefRefPtr<CommandLineImpl> command_line = CommandLineImpl::FromProcess();
  std::string kind = command_line->GetSwitchValue("type").ToString();
  if (kind.empty())
    return -1;
  // Set up before the app is called, so that logging already works during its callback.
  ConfigureLogFromSwitches(command_line);
  if (application)
    application->OnBeforeCommandLineProcessing(kind, command_line);
  // The order matters: the global copy and the pipe name below are taken after the app has had its
  // chance to change the command line. The kind was read before and stays as it was.
  CommandLineImpl::SetGlobal(command_line);
  std::wstring pipe = command_line->GetSwitchValue("channel").ToWString();
  EngineLog(LOGSEVERITY_INFO, kind + " process starts");
  if (kind == "renderer")
    return RunRendererProcess(application, pipe);
  return RunWaitingProcess(kind, pipe);
}

}  // namespace cef_engine
