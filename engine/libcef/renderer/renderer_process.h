// The renderer process: serves the browser process's channel on its main
// thread (TID_RENDERER) and hands events to the app's render process handler.
#ifndef CEF_LIBCEF_RENDERER_RENDERER_PROCESS_H_
#define CEF_LIBCEF_RENDERER_RENDERER_PROCESS_H_

#include <map>
#include <memory>
#include <string>

#include "include/cef_app.h"
#include "libcef/common/ipc.h"
#include "libcef/common/task_loop.h"
#include "libcef/renderer/renderer_browser.h"
#include "libcef/renderer/renderer_frame.h"

namespace cef_engine {

class RendererProcess {
 public:
  explicit RendererProcess(CefRefPtr<CefApp> app);
  ~RendererProcess();
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;

  // Until the channel closes or "quit" arrives; the exit code.
  int Run(const std::wstring& channel_name);

 private:
  void OnMessage(const IpcMessage& message);
  void Send(const IpcMessage& message);

  void CreateBrowser(int browser_id);
  void DestroyBrowser(int browser_id);
  void Commit(const std::vector<IpcValue>& args);
  void DetachFrame(int browser_id, int64 frame_id);
  void Execute(const std::vector<IpcValue>& args);
  void Eval(const std::vector<IpcValue>& args);
  void DeliverProcessMessage(const std::vector<IpcValue>& args);
  // Runs the unload handlers of the browser's documents, then answers.
  void Unload(int browser_id);

  // A new script context for the frame's new document, announced to the
  // handler before any page script runs.
  CefRefPtr<V8ContextImpl> CreateContext(CefRefPtr<RendererBrowser> browser,
                                         CefRefPtr<RendererFrame> frame);
  // Tells the handler, then frees the frame's context.
  void ReleaseContext(CefRefPtr<RendererBrowser> browser,
                      CefRefPtr<RendererFrame> frame);
  CefRefPtr<RendererBrowser> FindBrowser(int browser_id) const;

  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  TaskLoop loop_;
  // Shared with the browsers' senders, which may outlive this object.
  std::shared_ptr<Channel> channel_;
  std::map<int, CefRefPtr<RendererBrowser>> browsers_;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_RENDERER_PROCESS_H_
