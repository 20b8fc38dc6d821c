// Engine objects for driving a browser client by hand: a browser with one
// host and one frame, recording what the client asks of them.
#ifndef QLN_TESTS_LIBRARY_FAKE_BROWSER_H_
#define QLN_TESTS_LIBRARY_FAKE_BROWSER_H_

#include <windows.h>

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace qln_test {

// A frame that keeps the URLs it is told to load and otherwise gives fixed answers. Nothing is
// really loaded, so no load events follow and a test has to call the client's handlers itself.
class FakeFrame : public CefFrame {
 public:
  explicit FakeFrame(bool is_main) : is_main_(is_main) {}

  std::vector<std::string> loaded_urls;

  bool IsValid() override { return true; }
  // Kept as UTF-8 in call order; a repeated URL is stored again.
  void LoadURL(const CefString& url) override {
    loaded_urls.push_back(url.ToString());
  }
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override {}
  bool IsMain() override { return is_main_; }
  CefString GetName() override { return CefString(); }
  // The main frame is 1, which agrees with FakeBrowser::GetFrameIdentifiers. Sub frames share the
  // number 2, so it does not tell two of them apart.
  int64 GetIdentifier() override { return is_main_ ? 1 : 2; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return CefString("http://example.com/"); }
  // The frame has no way back to its browser; code under test has to use the browser it was
  // handed.
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override {}

 private:
  const bool is_main_;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

// Stands between the client and a window handle. The handle is only stored and returned, so it may
// be null or a made-up value unless the code under test uses it as a real window.
class FakeHost : public CefBrowserHost {
 public:
  explicit FakeHost(HWND window) : window_(window) {}

  // The force_close argument of every CloseBrowser call.
  std::vector<bool> close_requests;

  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  // Only records the request: the window stays, and neither DoClose nor OnBeforeClose is called in
  // response.
  void CloseBrowser(bool force_close) override {
    close_requests.push_back(force_close);
  }
  bool TryCloseBrowser() override { return false; }
  CefWindowHandle GetWindowHandle() override { return window_; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }

 private:
  const HWND window_;
  IMPLEMENT_REFCOUNTING(FakeHost);
};

// Owns its host and its main frame, so both live at least as long as the browser does.
class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(HWND window)
      : host_(new FakeHost(window)), main_frame_(new FakeFrame(true)) {}

  // Borrowed: the pointer is good only while the browser, or another reference to the host, is
  // alive.
  FakeHost* host() { return host_.get(); }

  bool IsValid() override { return true; }
  CefRefPtr<CefBrowserHost> GetHost() override { return host_; }
  bool IsLoading() override { return false; }
  void Reload() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return 7; }
  // Compares objects, because every fake browser reports the same identifier.
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that.get() == this;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return main_frame_; }
  // Any identifier gives the main frame, even one that GetFrameIdentifiers does not list.
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override {
    return main_frame_;
  }
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override {
    identifiers.assign(1, 1);
  }

 private:
  CefRefPtr<FakeHost> host_;
  CefRefPtr<CefFrame> main_frame_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

}  // namespace qln_test

#endif  // QLN_TESTS_LIBRARY_FAKE_BROWSER_H_
