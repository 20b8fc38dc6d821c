// Frame loads: OnBeforeBrowse, the fetch on a worker thread, the commit to
// the renderer, sub-frames, and the load events in the order a real engine
// gives them (sub-frames end before their parent).
#include <thread>

#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"
#include "libcef/browser/browser_window.h"
#include "libcef/browser/html_text.h"
#include "libcef/browser/net_errors.h"
#include "libcef/browser/request_impl.h"
#include "libcef/browser/url_text.h"
#include "libcef/common/log.h"
#include "libcef/common/utf_convert.h"

namespace cef_engine {

namespace {

// Frames nested deeper than this get no sub-frames of their own.
constexpr int kMaxFrameDepth = 3;

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The document the renderer gets: plain text is shown as it is.
std::string DocumentHtml(const FetchResult& result) {
  if (result.mime_type == "text/plain")
    return "<html><body><pre>" + EscapeHtml(result.body) +
           "</pre></body></html>";
  return result.body;
}

}  // namespace

bool BrowserImpl::StartNavigation(CefRefPtr<FrameImpl> frame,
                                  const std::string& url) {
  if (CefRefPtr<CefRequestHandler> handler = RequestHandler()) {
    if (handler->OnBeforeBrowse(this, frame.get(), new RequestImpl(url), false,
                                false)) {
      ReportCancelled(frame, url);
      return false;
    }
  }
  if (destroyed_ || !frame->IsValid())
    return false;
  AbortLoad(frame);
  if (destroyed_ || !frame->IsValid())
    return false;
  EngineLog(LOGSEVERITY_INFO, "browser " + std::to_string(id_) + " frame " +
                                  std::to_string(frame->id()) + " loads " +
                                  url);

  FrameLoad& load = frame->load();
  load.phase = FrameLoad::kFetching;
  load.navigation_id = ++last_navigation_id_;
  load.url = url;
  load.http_status = 0;
  load.children_pending = 0;
  if (frame->is_main())
    RemovePropW(window_, kLoadedProperty);

  if (!loading_) {
    loading_ = true;
    if (CefRefPtr<CefLoadHandler> load_handler = LoadHandler())
      load_handler->OnLoadingStateChange(this, true, false, false);
  }

  // The fetch holds no reference to the browser: a request that nobody
  // waits for any more (replaced, or its browser closed) must not keep the
  // browser alive until the network gives up on it.
  int browser_id = id_;
  int64 frame_id = frame->id();
  int navigation_id = load.navigation_id;
  std::thread([browser_id, frame_id, navigation_id, url] {
    auto result = std::make_shared<FetchResult>(FetchUrl(url));
    PostToUi([browser_id, frame_id, navigation_id, result] {
      if (CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id))
        browser->OnFetched(frame_id, navigation_id, *result);
    });
  }).detach();
  return true;
}

void BrowserImpl::OnFetched(int64 frame_id,
                            int navigation_id,
                            const FetchResult& result) {
  if (destroyed_)
    return;
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame || frame->load().navigation_id != navigation_id ||
      frame->load().phase != FrameLoad::kFetching) {
    return;  // Replaced by a newer navigation.
  }
  if (result.error != 0) {
    FailLoad(frame, result.error, frame->load().url);
    return;
  }
  frame->set_url(result.url);
  frame->load().http_status = result.http_status;
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandler())
    handler->OnAddressChange(this, frame.get(), result.url);
  if (destroyed_ || frame->load().navigation_id != navigation_id)
    return;
  // The load starts for the client only once its document commits.
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler())
    handler->OnLoadStart(this, frame.get(), TT_EXPLICIT);
  if (destroyed_ || frame->load().navigation_id != navigation_id)
    return;
  CommitDocument(frame, result);
}

void BrowserImpl::CommitDocument(CefRefPtr<FrameImpl> frame,
                                 const FetchResult& result) {
  DetachChildren(frame);
  std::string html = DocumentHtml(result);
  if (frame->is_main()) {
    painted_text_ = Utf8ToWide(HtmlVisibleText(html));
    painted_title_.clear();
    InvalidateRect(window_, nullptr, TRUE);
  }
  FrameLoad& load = frame->load();
  load.phase = FrameLoad::kCommitting;
  if (renderer_alive() &&
      renderer_->Send(IpcMessage{
          "commit",
          {id_, static_cast<int64_t>(frame->id()),
           static_cast<int64_t>(frame->parent_id()), result.url, html}})) {
    ++load.commits_in_flight;
    SendQueuedScripts(frame);
    return;
  }
  // Without a renderer the document gets no scripts and no sub-frames.
  OnFrameCommitted(frame->id(), HtmlTitle(html), {});
}

void BrowserImpl::OnFrameCommitted(
    int64 frame_id,
    const std::string& title,
    const std::vector<std::string>& subframe_urls) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame)
    return;
  FrameLoad& load = frame->load();
  if (load.commits_in_flight > 0)
    --load.commits_in_flight;
  if (load.commits_in_flight > 0 || load.phase != FrameLoad::kCommitting)
    return;  // The answer to a commit that a newer one replaced.
  SetDocumentTitle(frame, title);
  load.phase = FrameLoad::kAwaitingChildren;
  LoadSubframes(frame, subframe_urls);
  if (destroyed_)
    return;
  if (load.phase == FrameLoad::kAwaitingChildren && load.children_pending == 0)
    EndLoad(frame);
}

void BrowserImpl::LoadSubframes(CefRefPtr<FrameImpl> frame,
                                const std::vector<std::string>& urls) {
  if (frame->depth() >= kMaxFrameDepth)
    return;
  int navigation_id = frame->load().navigation_id;
  for (const std::string& url : urls) {
    CefRefPtr<FrameImpl> child =
        new FrameImpl(this, NextFrameId(), frame->id(), frame->depth() + 1);
    child->load().parent_navigation_id = navigation_id;
    AddFrame(child);
    if (StartNavigation(child, url)) {
      child->load().counted_in_parent = true;
      ++frame->load().children_pending;
    }
    if (destroyed_ || frame->load().navigation_id != navigation_id)
      return;
  }
}

void BrowserImpl::EndLoad(CefRefPtr<FrameImpl> frame) {
  frame->load().phase = FrameLoad::kIdle;
  EngineLog(LOGSEVERITY_INFO, "browser " + std::to_string(id_) + " frame " +
                                  std::to_string(frame->id()) + " loaded " +
                                  frame->url());
  MarkMainFrameLoaded(frame);
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler())
    handler->OnLoadEnd(this, frame.get(), frame->load().http_status);
  NotifyParentOfEnd(frame);
  UpdateLoadingState();
}

void BrowserImpl::FailLoad(CefRefPtr<FrameImpl> frame,
                           int error,
                           const std::string& url) {
  frame->load().phase = FrameLoad::kIdle;
  EngineLog(LOGSEVERITY_INFO, "browser " + std::to_string(id_) + " frame " +
                                  std::to_string(frame->id()) + " failed " +
                                  url + " " + NetErrorName(error));
  MarkMainFrameLoaded(frame);
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
    handler->OnLoadError(this, frame.get(), static_cast<cef_errorcode_t>(error),
                         NetErrorName(error), url);
  }
  NotifyParentOfEnd(frame);
  UpdateLoadingState();
}

// Ends the frame's load, and those of its sub-frames, with ERR_ABORTED; a
// load whose document had committed also ends with OnLoadEnd. The parent is
// not told: the frame's next load, or the parent's own new load, takes the
// aborted one's place.
void BrowserImpl::AbortLoad(CefRefPtr<FrameImpl> frame) {
  for (const CefRefPtr<FrameImpl>& child : ChildrenOf(frame->id())) {
    child->load().counted_in_parent = false;
    AbortLoad(child);
  }
  FrameLoad& load = frame->load();
  if (load.phase == FrameLoad::kIdle)
    return;
  const bool committed = load.phase != FrameLoad::kFetching;
  load.phase = FrameLoad::kIdle;
  CefRefPtr<CefLoadHandler> handler = LoadHandler();
  if (!handler)
    return;
  handler->OnLoadError(this, frame.get(), ERR_ABORTED,
                       NetErrorName(kNetAborted), load.url);
  if (committed && !destroyed_)
    handler->OnLoadEnd(this, frame.get(), load.http_status);
}

// A navigation that OnBeforeBrowse cancelled never started: it is reported
// as aborted, and the frame's current load goes on.
void BrowserImpl::ReportCancelled(CefRefPtr<FrameImpl> frame,
                                  const std::string& url) {
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
    handler->OnLoadError(this, frame.get(), ERR_ABORTED,
                         NetErrorName(kNetAborted), url);
  }
}

void BrowserImpl::NotifyParentOfEnd(CefRefPtr<FrameImpl> frame) {
  FrameLoad& load = frame->load();
  if (!load.counted_in_parent || destroyed_)
    return;
  load.counted_in_parent = false;
  CefRefPtr<FrameImpl> parent = FindFrame(frame->parent_id());
  if (!parent)
    return;
  FrameLoad& parent_load = parent->load();
  if (parent_load.phase != FrameLoad::kAwaitingChildren ||
      parent_load.navigation_id != load.parent_navigation_id) {
    return;
  }
  if (--parent_load.children_pending == 0)
    EndLoad(parent);
}

void BrowserImpl::MarkMainFrameLoaded(CefRefPtr<FrameImpl> frame) {
  if (frame->is_main() && window_)
    SetPropW(window_, kLoadedProperty, reinterpret_cast<HANDLE>(1));
}

void BrowserImpl::UpdateLoadingState() {
  if (!loading_ || destroyed_)
    return;
  for (const CefRefPtr<FrameImpl>& frame : FramesInOrder()) {
    if (frame->load().phase != FrameLoad::kIdle)
      return;
  }
  loading_ = false;
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler())
    handler->OnLoadingStateChange(this, false, false, false);
}

// A new document replaces the frame's old one with all its sub-frames.
void BrowserImpl::DetachChildren(CefRefPtr<FrameImpl> frame) {
  for (const CefRefPtr<FrameImpl>& child : ChildrenOf(frame->id())) {
    DetachChildren(child);
    if (renderer_alive()) {
      renderer_->Send(IpcMessage{"frame-detached",
                                 {id_, static_cast<int64_t>(child->id())}});
    }
    child->Detach();
    RemoveFrame(child->id());
  }
}

void BrowserImpl::SetDocumentTitle(CefRefPtr<FrameImpl> frame,
                                   const std::string& title) {
  if (!frame->is_main())
    return;
  painted_title_ = Utf8ToWide(title);
  SetWindowTextW(window_, painted_title_.c_str());
  InvalidateRect(window_, nullptr, TRUE);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandler())
    handler->OnTitleChange(this, title.empty() ? frame->url() : title);
}

}  // namespace cef_engine
