/*
 * Collects what CefInitialize needs and then calls it. The process's own command line decides the
 * Chrome runtime flag, the library's directory locates the sub-process, and the host's record
 * supplies the log, cache, user agent and debugging port. The command line must be parsed before
 * FillEngineSettings runs, and the settings filled before CefInitialize.
 */
#include "engine_startup.h"

#include <windows.h>

#include <new>
#include <stdexcept>

#include "include/cef_command_line.h"
#include "make_string.h"
#include "module_directory.h"
#include "simple_app.h"

namespace qln {

namespace {

// Starts with a backslash because GetModuleDirectory leaves none at the end: C:\app gives
// C:\app\pagehost.exe.
constexpr char kSubprocessFile[] = "\\pagehost.exe";

// A text that cannot be copied counts as empty: the engine then starts
// without that setting.
std::string CopyText(const char* data, uint32_t length) {
  try {
    return MakeString(data, length);
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
  return std::string();
}

bool HostHasChromeRuntimeSwitch(const CefRefPtr<CefCommandLine>& command_line) {
  if (!command_line)
    return false;
  return command_line->HasSwitch("enable-chrome-runtime");
}

CefRefPtr<CefCommandLine> ProcessCommandLine() {
  // Null when the API hash check fails, so this function and the switch test both allow for it.
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  if (command_line) {
    const wchar_t* text = GetCommandLineW();
    command_line->InitFromString(text ? CefString(text) : CefString());
  }
  return command_line;
}

}  // namespace

void FillEngineSettings(const qln_cef_init_params& params,
                        bool chrome_runtime,
                        const std::string& module_directory,
                        CefSettings& settings) {
  // Goes with the null sandbox pointer that StartEngine passes.
  settings.no_sandbox = 1;
  settings.chrome_runtime = chrome_runtime ? 1 : 0;
  // The engine's UI thread is then separate from the host's, which need not pump messages for it.
  settings.multi_threaded_message_loop = 1;
  // The temporary CefString refers to the settings' own string, so assigning to it fills the
  // record.
  CefString(&settings.browser_subprocess_path) =
      module_directory + kSubprocessFile;

  const std::string log_file =
      CopyText(params.log_file, params.log_file_length);
  if (log_file.empty())
    settings.log_severity = LOGSEVERITY_DISABLE;
  else
    CefString(&settings.log_file) = log_file;

  const std::string cache_path =
      CopyText(params.cache_path, params.cache_path_length);
  if (!cache_path.empty())
    CefString(&settings.cache_path) = cache_path;

  const std::string user_agent =
      CopyText(params.user_agent, params.user_agent_length);
  if (!user_agent.empty())
    CefString(&settings.user_agent) = user_agent;

  // A 32-byte record ends before the port, which then keeps its default.
  if (params.size >= QLN_CEF_INIT_PARAMS_V2_SIZE)
    settings.remote_debugging_port = params.remote_debugging_port;
}

void StartEngine(const qln_cef_init_params& params) {
  const CefMainArgs main_args(params.instance);
  CefRefPtr<CefCommandLine> command_line = ProcessCommandLine();
  CefSettings settings;
  const bool chrome_runtime = HostHasChromeRuntimeSwitch(command_line);
  CefRefPtr<SimpleApp> app(new SimpleApp([] {}));
  FillEngineSettings(params, chrome_runtime, GetModuleDirectory(), settings);
  // The result reaches nobody: the host cannot be told.
  CefInitialize(main_args, settings, app, nullptr);
}

}  // namespace qln
