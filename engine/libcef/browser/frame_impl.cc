/*
 * Keeps a frame's address and validity for callers on different threads and forwards loads,
 * scripts and messages to the owning browser by frame id. The address, the document flag and the
 * validity flag are guarded by one mutex; the script queue is not and belongs to the UI thread.
 */
#include "libcef/browser/frame_impl.h"

#include <utility>

#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/values/ipc_values.h"

namespace cef_engine {

FrameImpl::FrameImpl(CefRefPtr<BrowserImpl> browser,
                     int64 id,
                     int64 parent_id,
                     int depth)
    : browser_(browser), id_(id), parent_id_(parent_id), depth_(depth) {}

FrameImpl::~FrameImpl() = default;

bool FrameImpl::IsValid() {
  std::lock_guard<std::mutex> guard(lock_);
  return valid_;
}

void FrameImpl::LoadURL(const CefString& url) {
  browser_->LoadUrlInFrame(id_, url.ToString());
}

void FrameImpl::ExecuteJavaScript(const CefString& code,
                                  const CefString& script_url,
                                  int start_line) {
  RecordScriptExecuted(code.ToString(), script_url.ToString(), start_line);
  browser_->ExecuteInFrame(id_, code.ToString(), script_url.ToString(),
                           start_line);
}

bool FrameImpl::IsMain() {
  return is_main();
}

CefString FrameImpl::GetName() {
  return CefString();
}

int64 FrameImpl::GetIdentifier() {
  return id_;
}

CefRefPtr<CefFrame> FrameImpl::GetParent() {
  if (is_main())
    return nullptr;
  // The parent is known only by its id and looked up on each call, so a frame holds no reference
  // to its parent.
  return browser_->GetFrame(parent_id_);
}

CefString FrameImpl::GetURL() {
  return url();
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
  return browser_.get();
}

CefRefPtr<CefV8Context> FrameImpl::GetV8Context() {
  return nullptr;  // Script contexts live in the renderer.
}

void FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  // Messages for another process, and null ones, are dropped without a report.
  if (target_process != PID_RENDERER || !message)
    return;
  IpcMessage ipc;
  ipc.name = "process-message";
  // The browser id and frame id come first and the message's own content is appended after them,
  // so the receiver has to read them in that order.
  ipc.args = {IpcValue(browser_->GetIdentifier()),
              IpcValue(static_cast<int64_t>(id_))};
  AppendProcessMessageToIpc(message, &ipc.args);
  browser_->SendToRenderer(std::move(ipc));
}

std::string FrameImpl::url() const {
  std::lock_guard<std::mutex> guard(lock_);
  return url_;
}

void FrameImpl::set_url(const std::string& url) {
  // The address and the flag change under one lock. The flag is never reset here, so it stays true
  // across later navigations, even to an empty address.
  std::lock_guard<std::mutex> guard(lock_);
  url_ = url;
  has_document_ = true;
}

bool FrameImpl::has_document() const {
  std::lock_guard<std::mutex> guard(lock_);
  return has_document_;
}

void FrameImpl::QueueScript(IpcMessage script) {
  queued_scripts_.push_back(std::move(script));
}

std::vector<IpcMessage> FrameImpl::TakeQueuedScripts() {
  std::vector<IpcMessage> scripts;
  // The swap empties the queue, so each script is handed out once, in the order it was queued.
  scripts.swap(queued_scripts_);
  return scripts;
}

void FrameImpl::Detach() {
  std::lock_guard<std::mutex> guard(lock_);
  // Only the flag changes, and nothing sets it back; the id, the address and the reference to the
  // browser stay as they were.
  valid_ = false;
}

}  // namespace cef_engine
