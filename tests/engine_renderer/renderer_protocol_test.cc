// The renderer process as a render process handler sees it, with a renderer
// program of the test's own: the order of its events across a document
// replacement, uncaught exceptions, and process messages both ways.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_task.h"
#include "message_text.h"
#include "recording_client.h"
#include "test_engine.h"
#include "test_support.h"

namespace {

// Loads two pages in turn in a browser whose renderer process runs the test's own program, then
// asks that program for its log. MessageClient collects whatever comes back as text, while
// RecordingClient's events tell the test when each step is complete. The steps must run in this
// order: the report is requested after the second page has ended loading, since its log has to
// hold the first context's release and the second's creation.
constexpr int kWaitMs = 20000;

// The initializer runs before main, and so before the tests start, as an environment must be
// registered by then. Googletest owns the object and deletes it.
TestEngineEnvironment* const engine_environment =
    static_cast<TestEngineEnvironment*>(::testing::AddGlobalTestEnvironment(
        new TestEngineEnvironment(qln_test::ToWide(QLN_TEST_OUTPUT_DIR) +
                                  L"\\engine_test_renderer.exe")));

// Keeps the process messages the renderer sends, as "name arg|arg|...".
class MessageClient : public RecordingClient {
 public:
  // A copy made under the lock, so callers can walk it while new messages are appended.
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(lock_);
    return messages_;
  }
  bool HasMessageStarting(const std::string& prefix) {
    for (const std::string& m : Messages()) {
      if (m.compare(0, prefix.size(), prefix) == 0)
        return true;
    }
    return false;
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    std::string text =
        message->GetName().ToString() + " " + ArgumentsText(message);
    // The mark becomes part of the text, so a message from another process fails the exact
    // comparison below.
    if (source_process != PID_RENDERER)
      text += " (wrong source)";
    std::lock_guard<std::mutex> lock(lock_);
    messages_.push_back(text);
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> messages_;
};

class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> f) : f_(std::move(f)) {}
  void Execute() override { f_(); }

 private:
  std::function<void()> f_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

// Returns before anything is sent. The task holds its own references to browser and message, and
// looks up the main frame only when it runs.
void SendToRenderer(CefRefPtr<CefBrowser> browser,
                    CefRefPtr<CefProcessMessage> message) {
  CefPostTask(TID_UI, new FunctionTask([browser, message] {
                browser->GetMainFrame()->SendProcessMessage(PID_RENDERER,
                                                            message);
              }));
}

TEST(RendererProtocolTest, HandlerSeesDocumentsComeAndGoAndMessagesTravel) {
  qln_test::HttpServer server;
  server.Route("/first",
               "<html><head><title>first</title></head><body>\n"
               "<script>document.title = 'handler first: ' + "
               "(window.fromHandler === 1);</script>\n"
               "<script>\n\n  throw new Error('page error');</script>\n"
               "</body></html>");
  server.Route("/second", "<html><body>second</body></html>");
  HWND parent = qln_test::CreateTestWindow(L"renderer protocol test");
  CefRefPtr<MessageClient> client = new MessageClient();
  CefWindowInfo info;
  info.SetAsChild(parent, CefRect(0, 0, 300, 200));
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client.get(), server.Url("/first"),
                                    CefBrowserSettings(), nullptr, nullptr));
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasEvent("title handler first: true"); }, kWaitMs));
  ASSERT_TRUE(
      qln_test::PumpUntil([&] { return client->HasEvent("loaded"); }, kWaitMs));
  CefRefPtr<CefBrowser> browser = client->browser();
  browser->GetMainFrame()->LoadURL(server.Url("/second"));
  // This event names the second URL, so nothing recorded for the first page can satisfy the wait.
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasEvent("end " + server.Url("/second") + " 200"); },
      kWaitMs));

  SendToRenderer(browser, CefProcessMessage::Create("report"));
  CefRefPtr<CefProcessMessage> echo = CefProcessMessage::Create("echo");
  // One argument of each kind, among them a negative number and a character that takes two UTF-16
  // units.
  echo->GetArgumentList()->SetInt(0, -7);
  echo->GetArgumentList()->SetString(1, u8"gr\u00fc\u00df \U0001F600");
  echo->GetArgumentList()->SetBool(2, true);
  echo->GetArgumentList()->SetDouble(3, 2.5);
  echo->GetArgumentList()->SetNull(4);
  SendToRenderer(browser, echo);
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasMessageStarting("echo-reply"); }, kWaitMs));

  const std::string first = server.Url("/first");
  const std::string second = server.Url("/second");
  // Comparing the whole list also rules out extra messages. The double 2.5 comes back as
  // "2.500000".
  EXPECT_EQ((std::vector<std::string>{
                "report webkit|browser-created|context-created " + first +
                    " same|uncaught Uncaught Error: page error line 5|"
                    "context-released " +
                    first + "|context-created " + second + " same",
                u8"echo-reply true|true|-7|gr\u00fc\u00df \U0001F600|true|"
                "2.500000|null"}),
            client->Messages());

  // The browser is a child of this window and closes with it.
  DestroyWindow(parent);
  EXPECT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasEvent("before-close"); }, kWaitMs));
}

}  // namespace
