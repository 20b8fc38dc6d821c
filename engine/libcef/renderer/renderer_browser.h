// The renderer's view of a browser: its frames, and the way back to the
// browser process.
#ifndef CEF_LIBCEF_RENDERER_RENDERER_BROWSER_H_
#define CEF_LIBCEF_RENDERER_RENDERER_BROWSER_H_

#include <functional>
#include <map>
#include <vector>

#include "include/cef_browser.h"
#include "libcef/common/ipc.h"

namespace cef_engine {

class RendererFrame;

class RendererBrowser : public CefBrowser {
 public:
  // Sends a message to the browser process; any thread.
  using Sender = std::function<void(const IpcMessage& message)>;

  RendererBrowser(int id, Sender sender);
  RendererBrowser(const RendererBrowser&) = delete;
  RendererBrowser& operator=(const RendererBrowser&) = delete;

  void Send(const IpcMessage& message) const { sender_(message); }

  CefRefPtr<RendererFrame> FindFrame(int64 id) const;
  // The frame `id`, made as a child of `parent_id` (-1: the main frame)
  // when it is new.
  CefRefPtr<RendererFrame> GetOrAddFrame(int64 id, int64 parent_id);
  void RemoveFrame(int64 id);
  // `id` and all frames below it, deepest first.
  std::vector<CefRefPtr<RendererFrame>> Subtree(int64 id) const;
  // Every frame, children before their parents.
  std::vector<CefRefPtr<RendererFrame>> AllFramesChildrenFirst() const;
  // The browser has gone: frames are dropped, IsValid turns false.
  void Detach();

  // CefBrowser:
  bool IsValid() override { return valid_; }
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool IsLoading() override { return false; }
  void Reload() override;
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return false; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;

 private:
  const int id_;
  const Sender sender_;
  std::map<int64, CefRefPtr<RendererFrame>> frames_;
  int64 main_frame_id_ = -1;
  bool valid_ = true;

  IMPLEMENT_REFCOUNTING(RendererBrowser);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_RENDERER_BROWSER_H_
