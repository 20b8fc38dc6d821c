// Closing a browser: the close request, the page's unload, DoClose, and the
// end of the window that takes the browser with it.
#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"

namespace cef_engine {

void BrowserImpl::CloseBrowser(bool force_close) {
  if (!OnUiThread()) {
    CefRefPtr<BrowserImpl> self(this);
    PostToUi([self, force_close] { self->CloseBrowser(force_close); });
    return;
  }
  if (destroyed_)
    return;
  if (force_close) {
    DestroyWindow(window_);
    return;
  }
  if (close_requested_)
    return;
  close_requested_ = true;
  if (HasUnloadHandler() && renderer_alive()) {
    // DoClose follows once the renderer has run the page's unload.
    awaiting_unload_ = true;
    renderer_->Send(IpcMessage{"unload", {id_}});
    return;
  }
  RequestClose();
}

bool BrowserImpl::TryCloseBrowser() {
  if (destroyed_)
    return true;
  CloseBrowser(false);
  return false;
}

bool BrowserImpl::HasUnloadHandler() {
  for (int64 frame_id : frames_with_unload_handler_) {
    if (FindFrame(frame_id))
      return true;
  }
  return false;
}

void BrowserImpl::OnUnloadHandlerChanged(int64 frame_id, bool present) {
  if (present)
    frames_with_unload_handler_.insert(frame_id);
  else
    frames_with_unload_handler_.erase(frame_id);
}

void BrowserImpl::OnUnloadDone() {
  if (!awaiting_unload_)
    return;
  awaiting_unload_ = false;
  RequestClose();
}

void BrowserImpl::RequestClose() {
  if (destroyed_)
    return;
  // Found first: DoClose may destroy the window.
  HWND root = GetAncestor(window_, GA_ROOT);
  bool handled = false;
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandler())
    handled = handler->DoClose(this);
  if (handled) {
    close_requested_ = false;  // The client closes the window itself.
    return;
  }
  PostMessageW(root, WM_CLOSE, 0, 0);
}

void BrowserImpl::OnWindowDestroyed() {
  if (destroyed_)
    return;
  CefRefPtr<BrowserImpl> self(this);  // Until the end of this call.
  destroyed_ = true;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (creating_)
    return;  // Create reports the failure; nothing was announced yet.

  std::vector<CefRefPtr<FrameImpl>> frames = FramesInOrder();
  if (renderer_alive()) {
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
      renderer_->Send(IpcMessage{"frame-detached",
                                 {id_, static_cast<int64_t>((*frame)->id())}});
    }
    renderer_->Send(IpcMessage{"browser-destroyed", {id_}});
    renderer_->Send(IpcMessage{"quit", {}});
  }
  for (const CefRefPtr<FrameImpl>& frame : frames) {
    frame->load().phase = FrameLoad::kIdle;
    frame->Detach();
  }
  if (renderer_)
    renderer_->Close();

  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandler())
    handler->OnBeforeClose(this);

  // Once the window handle itself is gone, so that whoever sees the browser
  // gone finds its window gone too.
  if (!PostToUi([self] { self->ReleaseEngineReferences(); }))
    ReleaseEngineReferences();
}

void BrowserImpl::ReleaseEngineReferences() {
  destroyed_ = true;
  std::map<int64, CefRefPtr<FrameImpl>> frames;  // Released after the lock.
  {
    std::lock_guard<std::mutex> guard(lock_);
    frames.swap(frames_);
  }
  frames.clear();
  renderer_.reset();
  client_ = nullptr;
  UnregisterBrowser(id_);
}

}  // namespace cef_engine
