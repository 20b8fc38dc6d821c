// Closing a browser: the close request, DoClose, and the end of the window
// that takes the browser with it.
#include "libcef/browser/browser_impl.h"
#include "libcef/browser/browser_registry.h"

namespace cef_engine {

void BrowserImpl::CloseBrowser(bool force_close) {
  CefRefPtr<BrowserImpl> self(this);
  if (!OnUiThread()) {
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
  // The page's unload runs first; the stand-in's pages have none, so it is
  // one turn of the UI thread.
  PostToUi([self] { self->RequestClose(); });
}

bool BrowserImpl::TryCloseBrowser() {
  if (destroyed_)
    return true;
  CloseBrowser(false);
  return false;
}

void BrowserImpl::RequestClose() {
  if (destroyed_)
    return;
  bool handled = false;
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandler())
    handled = handler->DoClose(this);
  if (handled || destroyed_)
    return;  // The client destroys the window itself.
  PostMessageW(GetAncestor(window_, GA_ROOT), WM_CLOSE, 0, 0);
}

void BrowserImpl::OnWindowDestroyed() {
  if (destroyed_)
    return;
  CefRefPtr<BrowserImpl> self(this);  // Until the end of this call.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);

  std::vector<CefRefPtr<FrameImpl>> frames = FramesInOrder();
  if (renderer_alive()) {
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
      renderer_->Send(IpcMessage{"frame-detached",
                                 {id_, static_cast<int64_t>((*frame)->id())}});
    }
    renderer_->Send(IpcMessage{"browser-destroyed", {id_}});
    renderer_->Send(IpcMessage{"quit", {}});
  }
  destroyed_ = true;
  for (const CefRefPtr<FrameImpl>& frame : frames) {
    frame->load().phase = FrameLoad::kIdle;
    frame->Detach();
  }
  if (renderer_)
    renderer_->Close();

  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandler())
    handler->OnBeforeClose(this);

  // Once the window handle itself is gone (after WM_NCDESTROY), so that
  // whoever sees the browser gone finds its window gone too.
  if (!PostToUi([self] { self->ReleaseEngineReferences(); }))
    ReleaseEngineReferences();
}

void BrowserImpl::ReleaseEngineReferences() {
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
