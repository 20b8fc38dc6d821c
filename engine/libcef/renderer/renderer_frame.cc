/*
 * Keeps the renderer's state for one frame and turns page actions into messages for the browser
 * process. Each outgoing message is started by Message, which puts the browser and frame ids
 * first, then gets its own arguments and leaves through browser_->Send. The unload handlers belong
 * to the current script context, so set_context drops them when it swaps the context.
 */
#include "libcef/renderer/renderer_frame.h"

#include "libcef/common/task_loop.h"
#include "libcef/values/ipc_values.h"

namespace cef_engine {

RendererFrame::RendererFrame(CefRefPtr<RendererBrowser> browser,
                             int64 id,
                             int64 parent_id)
    : browser_(browser), id_(id), parent_id_(parent_id) {}

void RendererFrame::SetDocument(const std::string& url,
                                const std::string& title) {
  url_ = url;
  title_ = title;
}

// The two ids take indexes 0 and 1, so what a caller appends starts at index 2.
IpcMessage RendererFrame::Message(const char* name) const {
  return {name, {browser_->GetIdentifier(), static_cast<int64_t>(id_)}};
}

bool RendererFrame::IsValid() {
  return !detached_ && browser_->IsValid();
}

void RendererFrame::LoadURL(const CefString& url) {
  Navigate(url.ToString());
}

void RendererFrame::ExecuteJavaScript(const CefString& code,
                                      const CefString& script_url,
                                      int start_line) {
  // The counted reference keeps the frame alive until a posted task has run. context_ is read when
  // the task runs, not when it is posted: the script is dropped if the frame has no context by
  // then, and runs in the new document if one has replaced the old.
  CefRefPtr<RendererFrame> self(this);
  auto run = [self, code, script_url, start_line] {
    if (self->context_)
      self->context_->RunScript(code, script_url, start_line);
  };
  if (CurrentlyOn(TID_RENDERER))
    run();
  else
    PostToThread(TID_RENDERER, run);
}

CefRefPtr<CefFrame> RendererFrame::GetParent() {
  // A negative parent id marks the main frame, which has no parent.
  return parent_id_ < 0 ? nullptr : browser_->FindFrame(parent_id_);
}

void RendererFrame::SendProcessMessage(CefProcessId target_process,
                                       CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_BROWSER || !message)
    return;
  IpcMessage out = Message("process-message");
  AppendProcessMessageToIpc(message, &out.args);
  browser_->Send(out);
}

void RendererFrame::SetDocumentTitle(const std::string& title) {
  // Stored before sending, so DocumentTitle gives the new title at once.
  title_ = title;
  IpcMessage out = Message("title");
  out.args.push_back(title);
  browser_->Send(out);
}

// Only asks the browser process; url_ keeps the old address until SetDocument is called.
void RendererFrame::Navigate(const std::string& url) {
  IpcMessage out = Message("navigate");
  out.args.push_back(url);
  browser_->Send(out);
}

void RendererFrame::ShowAlert(const std::string& text) {
  IpcMessage out = Message("alert");
  out.args.push_back(text);
  browser_->Send(out);
}

void RendererFrame::AddConsoleMessage(cef_log_severity_t level,
                                      const std::string& message,
                                      const std::string& source,
                                      int line) {
  // The browser process writes it to the engine log as it arrives.
  IpcMessage out = Message("console");
  out.args.push_back(static_cast<int>(level));
  out.args.push_back(message);
  out.args.push_back(source);
  out.args.push_back(line);
  browser_->Send(out);
}

void RendererFrame::set_context(CefRefPtr<V8ContextImpl> context) {
  // Setting the current context again must not lose the handlers its document has registered.
  if (context == context_)
    return;
  onunload_ = nullptr;
  unload_listeners_.clear();
  ReportUnloadHandler();
  context_ = context;
}

void RendererFrame::AddUnloadListener(CefRefPtr<CefV8Value> listener) {
  unload_listeners_.push_back(listener);
  ReportUnloadHandler();
}

void RendererFrame::SetOnUnload(CefRefPtr<CefV8Value> handler) {
  onunload_ = handler;
  ReportUnloadHandler();
}

void RendererFrame::ReportUnloadHandler() {
  const bool present = onunload_ || !unload_listeners_.empty();
  // Only changes are sent. Setting onunload sends 1, adding a listener after that sends nothing,
  // and a new context, which clears both, sends 0.
  if (present == reported_unload_handler_)
    return;
  reported_unload_handler_ = present;
  IpcMessage out = Message("unload-handler");
  out.args.push_back(present ? 1 : 0);
  browser_->Send(out);
}

void RendererFrame::RunUnloadHandlers() {
  CefRefPtr<V8ContextImpl> context = context_;
  if (!context || !context->IsValid())
    return;
  // The handlers are copied first because one of them may add a listener or replace onunload,
  // which would invalidate an iterator over the live list.
  std::vector<CefRefPtr<CefV8Value>> handlers;
  if (onunload_)
    handlers.push_back(onunload_);
  handlers.insert(handlers.end(), unload_listeners_.begin(),
                  unload_listeners_.end());
  for (const CefRefPtr<CefV8Value>& handler : handlers)
    context->CallFunction(handler, CefV8ValueList());
}

}  // namespace cef_engine
