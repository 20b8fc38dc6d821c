/*
 * Runs the renderer's message loop and carries out what the browser process asks for over the
 * channel. Run connects, registers the loop as TID_RENDERER and starts the channel; OnMessage then
 * picks a method by message name, and each method reads its arguments by position. Browsers are
 * looked up by id in browsers_, and their frames by id within them. A commit replaces a frame's
 * document: ReleaseContext ends the old context, CreateContext makes the new one, and the page's
 * scripts run in it. When the loop ends, Run releases what is left without telling the handler.
 */
#include "libcef/renderer/renderer_process.h"

#include "libcef/common/log.h"
#include "libcef/common/process_entry.h"
#include "libcef/renderer/html_document.h"
#include "libcef/renderer/page_globals.h"
#include "libcef/renderer/url_resolve.h"
#include "libcef/renderer/v8_exception_impl.h"
#include "libcef/values/ipc_values.h"

namespace cef_engine {

RendererProcess::RendererProcess(CefRefPtr<CefApp> app) : app_(app) {}

RendererProcess::~RendererProcess() = default;

// Returns 1 if the channel cannot be reached and 0 once the loop has ended, whether by a "quit"
// message or by the channel closing.
int RendererProcess::Run(const std::wstring& channel_name) {
  channel_ = Channel::Connect(channel_name);
  if (!channel_) {
    EngineLog(LOGSEVERITY_ERROR, "renderer: cannot connect to its channel");
    return 1;
  }
  // The loop must be registered before the handler or a script runs, since
  // PostToThread(TID_RENDERER) finds its loop by this id.
  RegisterThread(TID_RENDERER, &loop_);
  if (app_)
    handler_ = app_->GetRenderProcessHandler();
  // Called before the channel starts, so the handler is initialized before the first message is
  // handled.
  if (handler_)
    handler_->OnWebKitInitialized();
  channel_->Start(
      &loop_, [this](IpcMessage message) { OnMessage(message); },
      [this] { loop_.Quit(); });
  loop_.Run();

  // The browser process has gone or asked us to end: no more callbacks.
  for (auto& entry : browsers_) {
    for (CefRefPtr<RendererFrame> frame :
         entry.second->AllFramesChildrenFirst()) {
      // The local reference keeps the context alive after set_context(nullptr) drops the frame's
      // own. ReleaseContext is not used here because it would call the handler.
      if (CefRefPtr<V8ContextImpl> context = frame->context()) {
        frame->set_context(nullptr);
        context->ReleaseDocument();
      }
    }
    entry.second->Detach();
  }
  browsers_.clear();
  channel_->Close();
  RegisterThread(TID_RENDERER, nullptr);
  handler_ = nullptr;
  return 0;
}

void RendererProcess::Send(const IpcMessage& message) {
  if (channel_)
    channel_->Send(message);
}

// The argument layout depends on the name: the browser id is at index 0, except for "eval", where
// a request id comes first.
void RendererProcess::OnMessage(const IpcMessage& message) {
  const std::vector<IpcValue>& args = message.args;
  const std::string& name = message.name;
  if (name == "browser-created") {
    CreateBrowser(IpcInt(args, 0));
  } else if (name == "browser-destroyed") {
    DestroyBrowser(IpcInt(args, 0));
  } else if (name == "commit") {
    Commit(args);
  } else if (name == "frame-detached") {
    DetachFrame(IpcInt(args, 0), IpcInt64(args, 1));
  } else if (name == "execute") {
    Execute(args);
  } else if (name == "process-message") {
    DeliverProcessMessage(args);
  } else if (name == "eval") {
    Eval(args);
  } else if (name == "unload") {
    Unload(IpcInt(args, 0));
  } else if (name == "quit") {
    loop_.Quit();
  } else {
    EngineLog(LOGSEVERITY_WARNING, "renderer: unknown message " + name);
  }
}

CefRefPtr<RendererBrowser> RendererProcess::FindBrowser(int browser_id) const {
  auto it = browsers_.find(browser_id);
  return it == browsers_.end() ? nullptr : it->second;
}

void RendererProcess::CreateBrowser(int browser_id) {
  // A repeated id is ignored, so an existing browser is not replaced and the handler does not hear
  // of it twice.
  if (FindBrowser(browser_id))
    return;
  Channel* channel = channel_.get();
  CefRefPtr<RendererBrowser> browser = new RendererBrowser(
      browser_id,
      [channel](const IpcMessage& message) { channel->Send(message); });
  browsers_[browser_id] = browser;
  if (handler_)
    handler_->OnBrowserCreated(browser, nullptr);
}

void RendererProcess::DestroyBrowser(int browser_id) {
  CefRefPtr<RendererBrowser> browser = FindBrowser(browser_id);
  if (!browser)
    return;
  // The contexts are released while the browser is still attached, because the handler gets the
  // browser in OnContextReleased. The page's unload handlers are not run here; that is the work of
  // the "unload" message.
  for (CefRefPtr<RendererFrame> frame : browser->AllFramesChildrenFirst())
    ReleaseContext(browser, frame);
  browser->Detach();
  browsers_.erase(browser_id);
  // The local reference keeps the browser object valid for this last call, after the map has let
  // go of it.
  if (handler_)
    handler_->OnBrowserDestroyed(browser);
}

CefRefPtr<V8ContextImpl> RendererProcess::CreateContext(
    CefRefPtr<RendererBrowser> browser,
    CefRefPtr<RendererFrame> frame) {
  CefRefPtr<V8ContextImpl> context = new V8ContextImpl(browser, frame);
  CefRefPtr<CefRenderProcessHandler> handler = handler_;
  // The sink is held by the context itself, so a counted reference to the context inside it would
  // form a cycle. The raw pointer avoids that one.
  V8ContextImpl* raw_context = context.get();
  context->set_uncaught_exception_sink(
      [handler, browser, frame,
       raw_context](CefRefPtr<CefV8Exception> exception) {
        if (handler) {
          handler->OnUncaughtException(browser, frame, raw_context, exception,
                                       new V8StackTraceImpl());
        }
      });
  // The order matters: the page globals exist and the frame already returns this context when the
  // handler's OnContextCreated runs, so the handler can build on both.
  InstallPageGlobals(context, frame);
  frame->set_context(context);
  if (handler_) {
    // The context is entered for the length of the callback only.
    ScopedContextEntry entry(context.get());
    handler_->OnContextCreated(browser, frame, context);
  }
  return context;
}

void RendererProcess::ReleaseContext(CefRefPtr<RendererBrowser> browser,
                                     CefRefPtr<RendererFrame> frame) {
  CefRefPtr<V8ContextImpl> context = frame->context();
  // A frame without a context is skipped, so a context that has already been released is not
  // announced again.
  if (!context)
    return;
  // The handler is told first, while the context is still entered and attached to the frame. Only
  // then does the frame drop it, together with its unload handlers, and the document is released
  // last.
  if (handler_) {
    ScopedContextEntry entry(context.get());
    handler_->OnContextReleased(browser, frame, context);
  }
  frame->set_context(nullptr);
  context->ReleaseDocument();
}

// Arguments: browser id, frame id, parent id, address, HTML text. The frame is created if this is
// its first document.
void RendererProcess::Commit(const std::vector<IpcValue>& args) {
  const int browser_id = IpcInt(args, 0);
  CefRefPtr<RendererBrowser> browser = FindBrowser(browser_id);
  if (!browser) {
    EngineLog(LOGSEVERITY_WARNING, "renderer: commit for an unknown browser");
    return;
  }
  const int64 frame_id = IpcInt64(args, 1);
  const std::string url = IpcString(args, 3);
  CefRefPtr<RendererFrame> frame =
      browser->GetOrAddFrame(frame_id, IpcInt64(args, 2));
  // The old document goes, and with it the frames it held.
  for (CefRefPtr<RendererFrame> old : browser->Subtree(frame_id)) {
    ReleaseContext(browser, old);
    // The committed frame stays and only loses its context, while the frames below it are removed.
    // With frame 5 holding 6 and 7, a commit to 5 keeps 5 and drops 6 and 7.
    if (old != frame)
      browser->RemoveFrame(old->GetIdentifier());
  }
  const HtmlDocument document = ParseHtmlDocument(IpcString(args, 4));
  frame->SetDocument(url, document.title);
  CefRefPtr<V8ContextImpl> context = CreateContext(browser, frame);
  for (const HtmlScript& script : document.scripts) {
    // A script may end its own document, so validity is checked before each one; the rest are then
    // skipped, but "committed" is still sent.
    if (!context->IsValid())
      break;
    context->RunScript(CefString(script.code), CefString(url), script.line);
  }
  // The title is read after the scripts have run, so one they set is reported instead of the
  // parsed one. The iframe addresses follow from index 3, in the parser's order, and an empty one
  // becomes about:blank.
  IpcMessage committed{
      "committed",
      {browser_id, static_cast<int64_t>(frame_id), frame->DocumentTitle()}};
  for (const std::string& src : document.iframe_srcs)
    committed.args.push_back(src.empty() ? "about:blank"
                                         : ResolveUrl(url, src));
  Send(committed);
}

void RendererProcess::DetachFrame(int browser_id, int64 frame_id) {
  CefRefPtr<RendererBrowser> browser = FindBrowser(browser_id);
  if (!browser)
    return;
  for (CefRefPtr<RendererFrame> frame : browser->Subtree(frame_id)) {
    ReleaseContext(browser, frame);
    browser->RemoveFrame(frame->GetIdentifier());
  }
}

// Arguments: browser id, frame id, code, script address, first line. Nothing is sent back, so a
// dropped script shows only in the log.
void RendererProcess::Execute(const std::vector<IpcValue>& args) {
  CefRefPtr<RendererBrowser> browser = FindBrowser(IpcInt(args, 0));
  CefRefPtr<RendererFrame> frame =
      browser ? browser->FindFrame(IpcInt64(args, 1)) : nullptr;
  if (!frame || !frame->context()) {
    EngineLog(LOGSEVERITY_WARNING,
              "renderer: script for a frame without a "
              "document dropped");
    return;
  }
  frame->context()->RunScript(CefString(IpcString(args, 2)),
                              CefString(IpcString(args, 3)), IpcInt(args, 4));
}

// The request id at index 0 is returned with the result so that the asker can match them. An
// answer goes out even when the browser, frame or context is gone, with "<no context>" as its
// text.
void RendererProcess::Eval(const std::vector<IpcValue>& args) {
  CefRefPtr<RendererBrowser> browser = FindBrowser(IpcInt(args, 1));
  CefRefPtr<RendererFrame> frame =
      browser ? browser->FindFrame(IpcInt64(args, 2)) : nullptr;
  const std::string text =
      frame && frame->context()
          ? frame->context()->EvalToText(CefString(IpcString(args, 3)))
          : "<no context>";
  Send({"eval-result", {IpcInt(args, 0), text}});
}

void RendererProcess::DeliverProcessMessage(const std::vector<IpcValue>& args) {
  CefRefPtr<RendererBrowser> browser = FindBrowser(IpcInt(args, 0));
  // Indexes 0 and 1 hold the browser and frame ids, so the message itself is read from index 2.
  CefRefPtr<CefProcessMessage> message = ProcessMessageFromIpc(args, 2);
  if (!browser || !message || !handler_)
    return;
  CefRefPtr<RendererFrame> frame = browser->FindFrame(IpcInt64(args, 1));
  handler_->OnProcessMessageReceived(browser, frame, PID_BROWSER, message);
}

void RendererProcess::Unload(int browser_id) {
  if (CefRefPtr<RendererBrowser> browser = FindBrowser(browser_id)) {
    for (CefRefPtr<RendererFrame> frame : browser->AllFramesChildrenFirst())
      frame->RunUnloadHandlers();
  }
  // Sent for an unknown browser too, so a browser process waiting for the answer still gets one.
  Send({"unload-done", {browser_id}});
}

int RunRendererProcess(CefRefPtr<CefApp> app,
                       const std::wstring& channel_name) {
  RendererProcess process(app);
  return process.Run(channel_name);
}

}  // namespace cef_engine
