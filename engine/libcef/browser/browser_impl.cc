/*
 * Creates browsers and carries out the client's calls on them. Create builds the main frame, the
 * native window and the renderer in that order, then announces the browser and posts its first
 * load. Loads, scripts and other renderer messages move to the UI thread through tasks that hold a
 * reference to the browser and look at its state again when they run. The frame map is shared
 * under lock_, and lookups hand out references or snapshots so that frames are used after the lock
 * is released.
 */
#include "libcef/browser/browser_impl.h"
#include "libcef/common/log.h"

#include <algorithm>

#include "libcef/browser/browser_registry.h"
#include "libcef/browser/browser_window.h"
#include "libcef/browser/url_text.h"
#include "libcef/common/utf_convert.h"

namespace cef_engine {

namespace {

std::wstring WindowName(const CefWindowInfo& info) {
  // A window name that was not set has a null pointer, which std::wstring must not be built from.
  if (!info.window_name.str)
    return std::wstring();
  return std::wstring(info.window_name.str, info.window_name.length);
}

}  // namespace

// static
CefRefPtr<BrowserImpl> BrowserImpl::Create(const CefWindowInfo& window_info,
                                           CefRefPtr<CefClient> client,
                                           const std::string& url) {
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(NextBrowserId(), client);
  CefRefPtr<FrameImpl> main_frame =
      new FrameImpl(browser, NextFrameId(), -1, 0);
  // In place before the window is made, because Windows sends messages during creation and code
  // reached from them may ask for the main frame.
  browser->main_frame_id_ = main_frame->id();
  browser->AddFrame(main_frame);

  std::wstring name = WindowName(window_info);
  // While this is set, OnWindowDestroyed marks the browser destroyed and returns early, without
  // OnBeforeClose or any message to a renderer.
  browser->creating_ = true;
  HWND window = CreateBrowserWindow(
      browser.get(), window_info.ex_style, name.c_str(), window_info.style,
      window_info.bounds.x, window_info.bounds.y, window_info.bounds.width,
      window_info.bounds.height, window_info.parent_window, window_info.menu);
  browser->creating_ = false;
  // A window destroyed while it was being made (its parent went) never came
  // to exist for the client: no renderer, no callbacks.
  if (!window || browser->destroyed_) {
    EngineLog(LOGSEVERITY_ERROR, "Browser window creation failed, error " +
                                     std::to_string(GetLastError()));
    // Takes back what was set up so far: the browser lets go of its frame and its client, neither
    // of which will be used.
    browser->RemoveFrame(main_frame->id());
    browser->client_ = nullptr;
    return nullptr;
  }
  // Registration comes before OnAfterCreated, so a lookup by id already works inside that
  // callback.
  RegisterBrowser(browser);
  browser->StartRenderer();

  if (CefRefPtr<CefLifeSpanHandler> handler = browser->LifeSpanHandler())
    handler->OnAfterCreated(browser.get());
  // This posts the load, so navigation starts after Create's current task. A load the client asked
  // for inside OnAfterCreated is ahead of it in the queue.
  if (!url.empty())
    browser->LoadUrlInFrame(main_frame->id(), url);
  return browser;
}

BrowserImpl::BrowserImpl(int id, CefRefPtr<CefClient> client)
    : id_(id), client_(client) {}

BrowserImpl::~BrowserImpl() = default;

bool BrowserImpl::IsValid() {
  return !destroyed_;
}

CefRefPtr<CefBrowserHost> BrowserImpl::GetHost() {
  return this;
}

bool BrowserImpl::IsLoading() {
  return loading_;
}

void BrowserImpl::Reload() {
  // Reloading is an ordinary navigation to the frame's current URL, and does nothing once the main
  // frame is gone.
  CefRefPtr<FrameImpl> main = FindFrame(main_frame_id_);
  if (main)
    LoadUrlInFrame(main->id(), main->url());
}

void BrowserImpl::StopLoad() {
  CefRefPtr<BrowserImpl> self(this);
  PostToUi([self] {
    // Looked up inside the task, since the frame may be removed between the call and the run.
    if (CefRefPtr<FrameImpl> main = self->FindFrame(self->main_frame_id_)) {
      self->AbortLoad(main);
      self->UpdateLoadingState();
    }
  });
}

int BrowserImpl::GetIdentifier() {
  return id_;
}

// Compares ids, not pointers; a null argument gives false.
bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) {
  return that && that->GetIdentifier() == id_;
}

bool BrowserImpl::IsPopup() {
  return false;
}

bool BrowserImpl::HasDocument() {
  CefRefPtr<FrameImpl> main = FindFrame(main_frame_id_);
  return main && main->has_document();
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
  return FindFrame(main_frame_id_).get();
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) {
  return FindFrame(identifier).get();
}

size_t BrowserImpl::GetFrameCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return frames_.size();
}

void BrowserImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  // Whatever the caller had in the vector is discarded. The ids follow FramesInOrder, so the main
  // frame's comes first.
  identifiers.clear();
  for (const CefRefPtr<FrameImpl>& frame : FramesInOrder())
    identifiers.push_back(frame->id());
}

CefRefPtr<CefBrowser> BrowserImpl::GetBrowser() {
  return this;
}

CefWindowHandle BrowserImpl::GetWindowHandle() {
  return window_;
}

CefRefPtr<CefClient> BrowserImpl::GetClient() {
  return client_;
}

void BrowserImpl::LoadUrlInFrame(int64 frame_id, const std::string& url) {
  // Loads start from a task of their own, as in a real engine: a client
  // may call LoadURL from inside any of its callbacks.
  CefRefPtr<BrowserImpl> self(this);
  PostToUi([self, frame_id, url] {
    if (self->destroyed_)
      return;
    // The task carries the id, not the frame, so a load for a frame removed in the meantime is
    // dropped.
    if (CefRefPtr<FrameImpl> frame = self->FindFrame(frame_id))
      self->StartNavigation(frame, url);
  });
}

void BrowserImpl::ExecuteInFrame(int64 frame_id,
                                 const std::string& code,
                                 const std::string& script_url,
                                 int start_line) {
  // Shared ownership lets the task move the message out: a message captured by value would be
  // const inside the lambda.
  auto script = std::make_shared<IpcMessage>(IpcMessage{
      "execute",
      {id_, static_cast<int64_t>(frame_id), code, script_url, start_line}});
  CefRefPtr<BrowserImpl> self(this);
  RunOnUi([self, frame_id, script] {
    // Empties the shared message, so this task is good for a single run.
    self->SendScript(frame_id, std::move(*script));
  });
}

void BrowserImpl::SendToRenderer(IpcMessage message) {
  auto shared = std::make_shared<IpcMessage>(std::move(message));
  CefRefPtr<BrowserImpl> self(this);
  RunOnUi([self, shared] {
    // Unlike a script, a message that finds no live renderer, or whose browser is destroyed, is
    // dropped without being queued.
    if (!self->destroyed_ && self->renderer_alive())
      self->renderer_->Send(*shared);
  });
}

// A script waits for the renderer's frame, which exists once the frame's
// first document has been sent; it is dropped only with its frame.
void BrowserImpl::SendScript(int64 frame_id, IpcMessage script) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  if (!frame || destroyed_ || !renderer_alive())
    return;
  if (!frame->in_renderer()) {
    frame->QueueScript(std::move(script));
    return;
  }
  renderer_->Send(script);
}

// Call it after the frame's first document has been sent and while renderer_ is set, as neither is
// checked here. Marking the frame first makes later scripts go straight out instead of into the
// queue being emptied.
void BrowserImpl::SendQueuedScripts(CefRefPtr<FrameImpl> frame) {
  frame->set_in_renderer();
  for (const IpcMessage& script : frame->TakeQueuedScripts())
    renderer_->Send(script);
}

void BrowserImpl::Paint(HDC dc, const RECT& area) {
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &area, white);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));

  RECT text_area = area;
  // Shrinks the area by 8 pixels on each side: (0, 0, 400, 300) becomes (8, 8, 392, 292).
  InflateRect(&text_area, -8, -8);
  // A negative height asks for a character height of 20 units, without the internal leading.
  HFONT title_font =
      CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_SWISS, L"Arial");
  HGDIOBJ old_font = SelectObject(dc, title_font);
  if (!painted_title_.empty()) {
    // DT_CALCRECT draws nothing and changes the rectangle, so the measurement uses a copy and
    // text_area keeps its full height for the real drawing.
    RECT measured = text_area;
    DrawTextW(dc, painted_title_.c_str(), -1, &measured,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    DrawTextW(dc, painted_title_.c_str(), -1, &text_area,
              DT_WORDBREAK | DT_NOPREFIX);
    // Starts the body text 8 pixels below the title: a measured bottom of 32 puts it at 40.
    // Without a title it starts at the top.
    text_area.top = measured.bottom + 8;
  }
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, painted_text_.c_str(), -1, &text_area,
            DT_WORDBREAK | DT_NOPREFIX);
  // A font must not be deleted while selected into a device context, so the old one goes back
  // first. The stock font needs no deletion.
  SelectObject(dc, old_font);
  DeleteObject(title_font);
}

std::vector<std::string> BrowserImpl::FrameUrls() {
  std::vector<std::string> urls;
  for (const CefRefPtr<FrameImpl>& frame : FramesInOrder())
    urls.push_back(frame->url());
  return urls;
}

bool BrowserImpl::KillRenderer() {
  if (!renderer_alive())
    return false;
  // Set before the process ends, so code that notices the exit already finds the flag. It stays
  // set even if Terminate fails.
  renderer_killed_ = true;
  return renderer_->Terminate();
}

bool BrowserImpl::SendEval(int request_id,
                           int frame_index,
                           const std::string& code) {
  // frame_index is a position in this snapshot, not a frame id: 0 is the main frame, and with
  // three frames 3 is refused. On false no request went out, so the caller should not wait for an
  // answer.
  std::vector<CefRefPtr<FrameImpl>> frames = FramesInOrder();
  if (frame_index < 0 || frame_index >= static_cast<int>(frames.size()) ||
      !renderer_alive()) {
    return false;
  }
  return renderer_->Send(
      IpcMessage{"eval",
                 {request_id, id_,
                  static_cast<int64_t>(frames[frame_index]->id()), code}});
}

// Null once client_ has been dropped or when the client offers no handler, so callers of this and
// the next three getters test the result.
CefRefPtr<CefDisplayHandler> BrowserImpl::DisplayHandler() {
  return client_ ? client_->GetDisplayHandler() : nullptr;
}

CefRefPtr<CefLifeSpanHandler> BrowserImpl::LifeSpanHandler() {
  return client_ ? client_->GetLifeSpanHandler() : nullptr;
}

CefRefPtr<CefLoadHandler> BrowserImpl::LoadHandler() {
  return client_ ? client_->GetLoadHandler() : nullptr;
}

CefRefPtr<CefRequestHandler> BrowserImpl::RequestHandler() {
  return client_ ? client_->GetRequestHandler() : nullptr;
}

// The reference is taken under the lock, so the frame stays alive for the caller even if it is
// removed right afterwards.
CefRefPtr<FrameImpl> BrowserImpl::FindFrame(int64 id) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = frames_.find(id);
  return found == frames_.end() ? nullptr : found->second;
}

// Finds direct children, not deeper descendants.
std::vector<CefRefPtr<FrameImpl>> BrowserImpl::ChildrenOf(int64 id) {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<CefRefPtr<FrameImpl>> children;
  for (const auto& entry : frames_) {
    if (entry.second->parent_id() == id)
      children.push_back(entry.second);
  }
  return children;
}

// The main frame first, then the others in the order they were made.
std::vector<CefRefPtr<FrameImpl>> BrowserImpl::FramesInOrder() {
  // lock_ is not recursive: calling this or FindFrame while holding it would deadlock.
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<CefRefPtr<FrameImpl>> frames;
  for (const auto& entry : frames_)
    frames.push_back(entry.second);
  // The map yields frames by ascending id, and a stable partition keeps that order within both
  // groups: ids 4, 7 and 9 with 7 as main give 7, 4, 9.
  std::stable_partition(
      frames.begin(), frames.end(),
      [](const CefRefPtr<FrameImpl>& frame) { return frame->is_main(); });
  return frames;
}

void BrowserImpl::AddFrame(CefRefPtr<FrameImpl> frame) {
  std::lock_guard<std::mutex> guard(lock_);
  // A frame whose id is already present replaces the earlier entry.
  frames_[frame->id()] = frame;
}

void BrowserImpl::RemoveFrame(int64 id) {
  // Declared before the guard because locals are destroyed in reverse order: the mutex is unlocked
  // first, and then a last reference may run the frame's destructor.
  CefRefPtr<FrameImpl> removed;  // Released outside the lock.
  std::lock_guard<std::mutex> guard(lock_);
  auto found = frames_.find(id);
  if (found == frames_.end())
    return;
  removed = found->second;
  frames_.erase(found);
}

}  // namespace cef_engine
