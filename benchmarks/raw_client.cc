/*
 * Drives one engine browser from the main thread by posting closures to TID_UI, where the browser
 * is created, scripted and closed. The engine's callbacks publish progress in atomics and signal
 * `wake_`, and the waiting methods pump messages until the atomic they need has changed. Page
 * queries take a path of their own: process message, router, then QueryAnswerer, which answers
 * inside the call. Open comes first, then WaitLoadEnds and scripts, then Close.
 */
#include "raw_client.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_frame.h"
#include "include/wrapper/cef_closure_task.h"

namespace qln_bench {

// Answers every query "OK" at once, after marking its arrival.
class RawClient::QueryAnswerer : public CefMessageRouterBrowserSide::Handler {
 public:
  QueryAnswerer(QueryTimeline* timeline, bool convert_request)
      : timeline_(timeline), convert_request_(convert_request) {}

  // The mark comes before the answer, because the answer is what lets the page send its next
  // query. The optional conversion comes before the mark, so each gap between two marks contains
  // exactly one conversion, that of the later query. Returning true tells the router that this
  // handler took the query.
  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override {
    if (convert_request_)
      utf8_request_ = request.ToString();
    if (timeline_)
      timeline_->Mark();
    callback->Success("OK");
    return true;
  }

 private:
  QueryTimeline* const timeline_;
  const bool convert_request_;
  std::string utf8_request_;  // Kept, so the conversion is not optimised out.
};

RawClient::RawClient(QueryTimeline* timeline, bool convert_request)
    : answerer_(std::make_unique<QueryAnswerer>(timeline, convert_request)),
      router_(CefMessageRouterBrowserSide::Create(CefMessageRouterConfig())) {
  // The router keeps a plain pointer to the handler. `answerer_` is declared before `router_`, so
  // the router's reference is released first on destruction.
  router_->AddHandler(answerer_.get(), false);
}

RawClient::~RawClient() = default;

bool RawClient::Open(HWND parent, const std::string& url, int timeout_ms) {
  // The closure holds its own reference to the client, so the client stays alive until the task
  // has run, even when the wait below times out.
  if (!CefPostTask(TID_UI,
                   base::BindOnce(&RawClient::CreateOnUi,
                                  CefRefPtr<RawClient>(this), parent, url))) {
    return false;
  }
  // If creation fails, the window stays null and this waits out the whole timeout before returning
  // false.
  return PumpUntil([this] { return window() != nullptr; }, timeout_ms, &wake_);
}

bool RawClient::WaitLoadEnds(int count, int timeout_ms) {
  // The count runs over the client's whole life and includes the loads of subframes, since
  // OnLoadEnd does not look at the frame.
  return PumpUntil([this, count] { return load_ends_.load() >= count; },
                   timeout_ms, &wake_);
}

bool RawClient::Close(int timeout_ms) {
  if (!CefPostTask(TID_UI, base::BindOnce(&RawClient::CloseOnUi,
                                          CefRefPtr<RawClient>(this)))) {
    return false;
  }
  return PumpUntil([this] { return closed_.load(); }, timeout_ms, &wake_);
}

bool RawClient::ExecuteJavaScript(const std::string& code) {
  // True means queued only; ExecuteOnUi drops the script without a word when there is no browser
  // or main frame.
  return CefPostTask(TID_UI, base::BindOnce(&RawClient::ExecuteOnUi,
                                            CefRefPtr<RawClient>(this), code));
}

CefRefPtr<CefLifeSpanHandler> RawClient::GetLifeSpanHandler() {
  return this;
}

CefRefPtr<CefLoadHandler> RawClient::GetLoadHandler() {
  return this;
}

bool RawClient::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         CefProcessId source_process,
                                         CefRefPtr<CefProcessMessage> message) {
  // The router sees only what is forwarded here; without this call no page query would reach
  // QueryAnswerer.
  return router_->OnProcessMessageReceived(browser, frame, source_process,
                                           message);
}

bool RawClient::DoClose(CefRefPtr<CefBrowser> browser) {
  // The browser's own window goes, so the engine sends the benchmark's
  // top-level window no WM_CLOSE.
  DestroyWindow(browser->GetHost()->GetWindowHandle());
  return true;
}

void RawClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  // The router goes first, so it can cancel queries still pending for this browser. The reference
  // is dropped before `closed_` is set, so once Close returns true this client no longer holds the
  // browser.
  router_->OnBeforeClose(browser);
  browser_ = nullptr;
  closed_.store(true);
  wake_.Notify();
}

void RawClient::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          int httpStatusCode) {
  load_ends_.fetch_add(1);
  wake_.Notify();
}

void RawClient::CreateOnUi(HWND parent, std::string url) {
  CefWindowInfo window_info;
  window_info.SetAsChild(parent, CefRect(0, 0, 320, 240));
  CefBrowserSettings settings;
  browser_ = CefBrowserHost::CreateBrowserSync(window_info, this, url, settings,
                                               nullptr, nullptr);
  if (!browser_)
    return;
  // Stored after `browser_` is set: a non-null window is what tells Open that the browser exists.
  window_.store(browser_->GetHost()->GetWindowHandle());
  wake_.Notify();
}

void RawClient::CloseOnUi() {
  // False asks for an ordinary close, in which the page's unload handlers may run, rather than a
  // forced one.
  if (browser_)
    browser_->GetHost()->CloseBrowser(false);
}

void RawClient::ExecuteOnUi(std::string code) {
  if (!browser_)
    return;
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  if (frame)
    frame->ExecuteJavaScript(code, frame->GetURL(), 0);
}

}  // namespace qln_bench
