// A browser's renderer process: starting it, what it reports, and its end.
#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/browser/eval_requests.h"
#include "libcef/common/log.h"
#include "libcef/values/ipc_values.h"

namespace cef_engine {

namespace {

// Exit codes of a process that died of an exception (access violation,
// stack overflow...) are NTSTATUS error values.
bool IsCrashExitCode(DWORD exit_code) {
  return exit_code >= 0xC0000000u && exit_code != STILL_ACTIVE;
}

constexpr int kExitWaitMs = 2000;

}  // namespace

void BrowserImpl::StartRenderer() {
  // Deliveries find the browser by id: messages already queued for the UI
  // thread may arrive after the browser has gone.
  int browser_id = id_;
  renderer_ = LaunchSubprocess(
      "renderer",
      [browser_id](IpcMessage message) {
        if (CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id))
          browser->OnRendererMessage(message);
      },
      [browser_id] {
        if (CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id))
          browser->OnRendererClosed();
      });
  if (!renderer_ || !renderer_->Send(IpcMessage{"browser-created", {id_}})) {
    EngineLog(LOGSEVERITY_ERROR, "Renderer for browser " + std::to_string(id_) +
                                     " could not be started");
    renderer_gone_ = true;
    CefRefPtr<BrowserImpl> self(this);
    PostToUi([self] {
      if (!self->destroyed_)
        self->ReportRendererTerminated(TS_ABNORMAL_TERMINATION);
    });
  }
}

void BrowserImpl::OnRendererMessage(const IpcMessage& message) {
  if (destroyed_)
    return;
  const std::string& name = message.name;
  if (name == "committed") {
    std::vector<std::string> subframe_urls;
    for (size_t i = 3; i < message.args.size(); ++i)
      subframe_urls.push_back(IpcString(message.args, i));
    OnFrameCommitted(IpcInt64(message.args, 1), IpcString(message.args, 2),
                     subframe_urls);
  } else if (name == "process-message") {
    OnProcessMessageFromRenderer(message);
  } else if (name == "title") {
    if (CefRefPtr<FrameImpl> frame = FindFrame(IpcInt64(message.args, 1)))
      SetDocumentTitle(frame, IpcString(message.args, 2));
  } else if (name == "console") {
    OnConsoleFromRenderer(message);
  } else if (name == "alert") {
    // Without a dialog handler the page's alert is shown by the engine; it
    // is logged here so that the UI thread never blocks in a modal box.
    std::string text = IpcString(message.args, 2);
    RecordAlert(text);
    EngineLog(LOGSEVERITY_INFO, "alert: " + text);
  } else if (name == "navigate") {
    LoadUrlInFrame(IpcInt64(message.args, 1), IpcString(message.args, 2));
  } else if (name == "unload-handler") {
    OnUnloadHandlerChanged(IpcInt64(message.args, 1),
                           IpcInt(message.args, 2) != 0);
  } else if (name == "unload-done") {
    OnUnloadDone();
  } else if (name == "eval-result") {
    CompleteEvalRequest(IpcInt(message.args, 0), IpcString(message.args, 1));
  }
}

void BrowserImpl::OnProcessMessageFromRenderer(const IpcMessage& message) {
  CefRefPtr<FrameImpl> frame = FindFrame(IpcInt64(message.args, 1));
  if (!frame || !client_)
    return;  // The frame went while the message travelled.
  CefRefPtr<CefProcessMessage> process_message =
      ProcessMessageFromIpc(message.args, 2);
  if (!process_message)
    return;
  client_->OnProcessMessageReceived(this, frame.get(), PID_RENDERER,
                                    process_message);
}

void BrowserImpl::OnConsoleFromRenderer(const IpcMessage& message) {
  auto level = static_cast<cef_log_severity_t>(IpcInt(message.args, 2));
  std::string text = IpcString(message.args, 3);
  std::string source = IpcString(message.args, 4);
  int line = IpcInt(message.args, 5);
  RecordConsoleMessage(text);
  EngineLog(LOGSEVERITY_INFO, "CONSOLE(" + std::to_string(line) + ") \"" +
                                  text + "\", source: " + source);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandler())
    handler->OnConsoleMessage(this, level, text, source, line);
}

void BrowserImpl::OnRendererClosed() {
  if (destroyed_ || renderer_gone_)
    return;
  renderer_gone_ = true;
  DWORD exit_code = renderer_->WaitForExit(kExitWaitMs);
  cef_termination_status_t status = TS_ABNORMAL_TERMINATION;
  if (renderer_killed_)
    status = TS_PROCESS_WAS_KILLED;
  else if (IsCrashExitCode(exit_code))
    status = TS_PROCESS_CRASHED;
  EngineLog(LOGSEVERITY_WARNING, "Renderer of browser " + std::to_string(id_) +
                                     " ended, exit code " +
                                     std::to_string(exit_code));
  ReportRendererTerminated(status);
  OnUnloadDone();  // A close waiting for the page's unload goes on.
}

void BrowserImpl::ReportRendererTerminated(cef_termination_status_t status) {
  if (CefRefPtr<CefRequestHandler> handler = RequestHandler())
    handler->OnRenderProcessTerminated(this, status);
  // Documents waiting for the renderer finish without it.
  for (const CefRefPtr<FrameImpl>& frame : FramesInOrder()) {
    if (destroyed_)
      return;
    FrameLoad& load = frame->load();
    if (load.phase == FrameLoad::kCommitting) {
      load.commits_in_flight = 0;
      OnFrameCommitted(frame->id(), std::string(), {});
    }
  }
}

}  // namespace cef_engine
