// Browser and frame stand-ins for the message router: a frame records the
// process messages it is asked to send.
#ifndef QLN_TESTS_ENGINE_RENDERER_ROUTER_FAKES_H_
#define QLN_TESTS_ENGINE_RENDERER_ROUTER_FAKES_H_

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "message_text.h"

// Gives the router a browser and frames without an engine behind them. A FakeBrowser has nothing
// but its number, and a FakeFrame knows its browser and whether it is the main frame. Messages
// sent to a frame go no further: they become text in a list that the test reads with Sent. Most
// other methods return fixed values.
class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(int id) : id_(id) {}

  bool IsValid() override { return true; }
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool IsLoading() override { return false; }
  void Reload() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  // Two objects with the same number count as the same browser, and null matches none.
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  // A frame holds a reference to its browser but the browser names no frame, so the two can't keep
  // each other alive.
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(std::vector<int64>&) override {}

 private:
  const int id_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

class FakeFrame : public CefFrame {
 public:
  FakeFrame(CefRefPtr<CefBrowser> browser, bool main)
      : browser_(browser), main_(main) {}

  // Each sent message as "target name arg|arg|...".
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> lock(lock_);
    return sent_;
  }
  // Lets a test look only at what is sent from here on.
  void ClearSent() {
    std::lock_guard<std::mutex> lock(lock_);
    sent_.clear();
  }

  bool IsValid() override { return true; }
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return main_; }
  CefString GetName() override { return CefString(); }
  // Main frames share 1 and sub-frames share 2, so the number tells frames apart only within one
  // browser that has at most one of each.
  int64 GetIdentifier() override { return main_ ? 1 : 2; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return "http://test/"; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId target,
                          CefRefPtr<CefProcessMessage> message) override {
    // The text is made at the time of sending, for example "renderer cefQueryMsg 7|3|true|done".
    std::string text =
        std::string(target == PID_BROWSER ? "browser " : "renderer ") +
        message->GetName().ToString() + " " + ArgumentsText(message);
    std::lock_guard<std::mutex> lock(lock_);
    sent_.push_back(text);
  }

 private:
  const CefRefPtr<CefBrowser> browser_;
  const bool main_;
  std::mutex lock_;
  std::vector<std::string> sent_;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

#endif  // QLN_TESTS_ENGINE_RENDERER_ROUTER_FAKES_H_
