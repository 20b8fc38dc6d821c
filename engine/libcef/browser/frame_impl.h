// A frame as the browser process sees it. The browser owns the frames and
// drives their loads; the frame forwards its public calls to the browser.
#ifndef CEF_LIBCEF_BROWSER_FRAME_IMPL_H_
#define CEF_LIBCEF_BROWSER_FRAME_IMPL_H_

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_frame.h"
#include "libcef/common/ipc.h"

namespace cef_engine {

class BrowserImpl;

// Where a frame's load stands. UI thread only.
struct FrameLoad {
  enum Phase { kIdle, kFetching, kCommitting, kAwaitingChildren };
  Phase phase = kIdle;
  int navigation_id = 0;
  std::string url;  // The address being loaded.
  int http_status = 0;
  int commits_in_flight = 0;  // "commit"s not yet answered by "committed".
  int children_pending = 0;   // Sub-frame loads this load still waits for.
  // The parent's navigation that made this frame, and whether this frame's
  // load is still counted in it.
  int parent_navigation_id = 0;
  bool counted_in_parent = false;
};

class FrameImpl : public CefFrame {
 public:
  FrameImpl(CefRefPtr<BrowserImpl> browser,
            int64 id,
            int64 parent_id,
            int depth);
  ~FrameImpl() override;

  // CefFrame:
  bool IsValid() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  int64 id() const { return id_; }
  int64 parent_id() const { return parent_id_; }
  int depth() const { return depth_; }
  bool is_main() const { return parent_id_ < 0; }
  std::string url() const;
  void set_url(const std::string& url);
  bool has_document() const;
  // The frame left its browser: it reports itself invalid from now on.
  void Detach();
  FrameLoad& load() { return load_; }

  // Whether the renderer has this frame (its first document was sent), and
  // the scripts that wait until it does, in order. UI thread only.
  bool in_renderer() const { return in_renderer_; }
  void set_in_renderer() { in_renderer_ = true; }
  void QueueScript(IpcMessage script);
  std::vector<IpcMessage> TakeQueuedScripts();

 private:
  const CefRefPtr<BrowserImpl> browser_;
  const int64 id_;
  const int64 parent_id_;  // -1 for the main frame.
  const int depth_;
  mutable std::mutex lock_;
  std::string url_;
  bool has_document_ = false;
  bool valid_ = true;
  FrameLoad load_;
  bool in_renderer_ = false;
  std::vector<IpcMessage> queued_scripts_;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_FRAME_IMPL_H_
