// A browser: its window, its frames, its renderer process and the loads of
// its frames. One object serves as the CefBrowser and as its CefBrowserHost.
// Everything but the public CEF calls runs on the engine's UI thread.
#ifndef CEF_LIBCEF_BROWSER_BROWSER_IMPL_H_
#define CEF_LIBCEF_BROWSER_BROWSER_IMPL_H_

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "libcef/browser/frame_impl.h"
#include "libcef/browser/ui_thread.h"
#include "libcef/browser/url_fetch.h"
#include "libcef/core/context.h"

namespace cef_engine {

class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  // Makes the browser with its window and renderer; null when the window
  // cannot be created. UI thread.
  static CefRefPtr<BrowserImpl> Create(const CefWindowInfo& window_info,
                                       CefRefPtr<CefClient> client,
                                       const std::string& url);
  ~BrowserImpl() override;

  // CefBrowser:
  bool IsValid() override;
  CefRefPtr<CefBrowserHost> GetHost() override;
  bool IsLoading() override;
  void Reload() override;
  void StopLoad() override;
  int GetIdentifier() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override;
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;

  // CefBrowserHost:
  CefRefPtr<CefBrowser> GetBrowser() override;
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  CefWindowHandle GetWindowHandle() override;
  CefRefPtr<CefClient> GetClient() override;

  // From the frames; any thread.
  void LoadUrlInFrame(int64 frame_id, const std::string& url);
  void ExecuteInFrame(int64 frame_id,
                      const std::string& code,
                      const std::string& script_url,
                      int start_line);
  void SendToRenderer(IpcMessage message);

  // From the browser window; UI thread.
  void AttachWindow(HWND window) { window_ = window; }
  void OnWindowDestroyed();
  // At CefShutdown, once the UI thread has ended (its windows with it).
  void ReleaseEngineReferences();
  void Paint(HDC dc, const RECT& area);

  // For the test probe; UI thread.
  std::vector<std::string> FrameUrls();
  bool KillRenderer();
  bool SendEval(int request_id, int frame_index, const std::string& code);

 private:
  BrowserImpl(int id, CefRefPtr<CefClient> client);

  // Renderer (browser_renderer.cc).
  void StartRenderer();
  void OnRendererMessage(const IpcMessage& message);
  void OnRendererClosed();
  void OnProcessMessageFromRenderer(const IpcMessage& message);
  void OnConsoleFromRenderer(const IpcMessage& message);
  void ReportRendererTerminated(cef_termination_status_t status);
  bool renderer_alive() const { return renderer_ && !renderer_gone_; }

  // Loads (browser_navigation.cc).
  bool StartNavigation(CefRefPtr<FrameImpl> frame, const std::string& url);
  void OnFetched(int64 frame_id, int navigation_id, const FetchResult& result);
  void CommitDocument(CefRefPtr<FrameImpl> frame, const FetchResult& result);
  void OnFrameCommitted(int64 frame_id,
                        const std::string& title,
                        const std::vector<std::string>& subframe_urls);
  void LoadSubframes(CefRefPtr<FrameImpl> frame,
                     const std::vector<std::string>& urls);
  void EndLoad(CefRefPtr<FrameImpl> frame);
  void FailLoad(CefRefPtr<FrameImpl> frame, int error, const std::string& url);
  void AbortLoad(CefRefPtr<FrameImpl> frame);
  void ReportCancelled(CefRefPtr<FrameImpl> frame, const std::string& url);
  void NotifyParentOfEnd(CefRefPtr<FrameImpl> frame);
  void MarkMainFrameLoaded(CefRefPtr<FrameImpl> frame);
  void UpdateLoadingState();
  void DetachChildren(CefRefPtr<FrameImpl> frame);
  void SetDocumentTitle(CefRefPtr<FrameImpl> frame, const std::string& title);

  // Scripts (browser_impl.cc).
  void SendScript(int64 frame_id, IpcMessage script);
  void SendQueuedScripts(CefRefPtr<FrameImpl> frame);

  // Close (browser_close.cc).
  void RequestClose();
  bool HasUnloadHandler();
  void OnUnloadHandlerChanged(int64 frame_id, bool present);
  void OnUnloadDone();

  // The client's handlers; null once the browser has closed.
  CefRefPtr<CefDisplayHandler> DisplayHandler();
  CefRefPtr<CefLifeSpanHandler> LifeSpanHandler();
  CefRefPtr<CefLoadHandler> LoadHandler();
  CefRefPtr<CefRequestHandler> RequestHandler();

  CefRefPtr<FrameImpl> FindFrame(int64 id);
  std::vector<CefRefPtr<FrameImpl>> ChildrenOf(int64 id);
  std::vector<CefRefPtr<FrameImpl>> FramesInOrder();
  void AddFrame(CefRefPtr<FrameImpl> frame);
  void RemoveFrame(int64 id);

  const int id_;
  CefRefPtr<CefClient> client_;
  HWND window_ = nullptr;

  mutable std::mutex lock_;  // Guards frames_ and main_frame_id_.
  std::map<int64, CefRefPtr<FrameImpl>> frames_;
  int64 main_frame_id_ = -1;

  std::shared_ptr<SubprocessHost> renderer_;
  bool renderer_gone_ = false;
  bool renderer_killed_ = false;

  int last_navigation_id_ = 0;
  std::atomic<bool> loading_{false};
  bool close_requested_ = false;
  bool awaiting_unload_ = false;
  std::set<int64> frames_with_unload_handler_;
  bool creating_ = false;  // Inside CreateWindowExW.
  std::atomic<bool> destroyed_{false};

  // What the window paints, from the main frame's document.
  std::wstring painted_title_;
  std::wstring painted_text_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_BROWSER_IMPL_H_
