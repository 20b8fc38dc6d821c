// One page in a real renderer (pagehost.exe): its scripts run in order past
// an uncaught exception, reach alert and console, and its cefQuery calls
// travel through both halves of the message router and back.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/test/cef_test_probe.h"
#include "include/wrapper/cef_message_router.h"
#include "recording_client.h"
#include "test_engine.h"
#include "test_support.h"

namespace {

// Runs one page against a local server and follows its two queries from script to handler and
// back. RouterClient hands process messages, navigations and the close to the router, which calls
// back into the same object as its handler. The page reports through its title and a counter, and
// cef_probe reads the rest from inside the page. Each check waits for the event that makes it
// valid, because the page, the router and the test don't move in step.
constexpr int kWaitMs = 20000;

TestEngineEnvironment* const engine_environment =
    static_cast<TestEngineEnvironment*>(::testing::AddGlobalTestEnvironment(
        new TestEngineEnvironment(qln_test::OutputFile(L"pagehost.exe"))));

// The recording client with a browser-side router in front of it, and a
// handler that answers each query once with "pong:" + its request.
class RouterClient : public RecordingClient,
                     public CefMessageRouterBrowserSide::Handler {
 public:
  RouterClient()
      : router_(CefMessageRouterBrowserSide::Create(CefMessageRouterConfig())) {
    // The router gets a plain pointer to this object while the object holds a reference to the
    // router, so the two don't keep each other alive.
    router_->AddHandler(this, false);
  }

  // "query <request>[ persistent]", "canceled <id>", in order.
  std::vector<std::string> QueryEvents() {
    std::lock_guard<std::mutex> lock(lock_);
    return query_events_;
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // The router's result is passed on as it is: true for its own query messages, false for
    // others.
    return router_->OnProcessMessageReceived(browser, frame, source_process,
                                             message);
  }
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override {
    // The router needs to hear of navigations to cancel the queries of a page that goes away.
    // Whether the navigation proceeds is left to the base class.
    router_->OnBeforeBrowse(browser, frame);
    return RecordingClient::OnBeforeBrowse(browser, frame, request,
                                           user_gesture, is_redirect);
  }
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    // This call cancels the queries that are still open, here the persistent one.
    router_->OnBeforeClose(browser);
    RecordingClient::OnBeforeClose(browser);
  }

  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override {
    Record("query " + request.ToString() + (persistent ? " persistent" : ""));
    // The answer is given inside OnQuery and the callback isn't kept. "ping" is finished by its
    // "pong:ping", while the persistent "watch" gets one answer and then stays open.
    callback->Success("pong:" + request.ToString());
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       int64 query_id) override {
    Record("canceled");
  }

 private:
  void Record(const std::string& event) {
    std::lock_guard<std::mutex> lock(lock_);
    query_events_.push_back(event);
  }

  CefRefPtr<CefMessageRouterBrowserSide> router_;
  std::mutex lock_;
  std::vector<std::string> query_events_;
};

// Looks for the part anywhere in an entry, so text around it doesn't matter. An empty list gives
// false.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(part) != std::string::npos;
  });
}

TEST(RendererQueryTest, PageScriptsRunAndQueriesComeBackThroughTheRouter) {
  qln_test::HttpServer server;
  server.Route(
      "/page",
      "<html><head><title>start</title></head><body>\n"
      "<script>throw new Error('first script fails');</script>\n"
      "<script>\n"
      "alert('hello \\u00e4');\n"
      "console.log('from', 'the page');\n"
      "var watched = 0;\n"
      "cefQuery({request: 'ping',\n"
      "  onSuccess: function(r) { document.title = r; },\n"
      "  onFailure: function(c, m) { document.title = 'failed ' + c; }});\n"
      "cefQuery({request: 'watch', persistent: true,\n"
      "  onSuccess: function(r) { watched++; }});\n"
      "</script></body></html>");
  HWND parent = qln_test::CreateTestWindow(L"renderer query test");
  CefRefPtr<RouterClient> client = new RouterClient();
  CefWindowInfo info;
  info.SetAsChild(parent, CefRect(0, 0, 400, 300));
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client.get(), server.Url("/page"),
                                    CefBrowserSettings(), nullptr, nullptr));
  // A failed query would set the title to "failed" and its code, and this wait would run out.
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasEvent("title pong:ping"); }, kWaitMs));
  HWND window = client->window();

  EXPECT_EQ((std::vector<std::string>{"query ping", "query watch persistent"}),
            client->QueryEvents());
  // The renderer runs each answer's function from a task of its own, which
  // may come after the probe's script.
  EXPECT_TRUE(qln_test::PumpUntil([window] {
    return cef_probe::Eval(window, 0, "String(watched)", kWaitMs) == "1";
  }));
  // One evaluation checks two things: the function exists, and a call without a request throws
  // instead of returning an id.
  EXPECT_EQ("function threw",
            cef_probe::Eval(window, 0,
                            "typeof cefQuery + ' ' + (function() {"
                            "  try { cefQuery({}); return 'ok'; }"
                            "  catch (e) { return 'threw'; } })()",
                            kWaitMs));
  EXPECT_TRUE(Contains(cef_probe::Alerts(), u8"hello \u00e4"));
  // The page logged two arguments, 'from' and 'the page', which arrive joined by a space.
  EXPECT_TRUE(Contains(cef_probe::ConsoleMessages(), "from the page"));

  // The persistent query is still open; the browser's end cancels it once.
  DestroyWindow(parent);
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->HasEvent("before-close"); }, kWaitMs));
  // Keeps pumping after the close so that a second cancellation, if there were one, would be
  // recorded before the comparison.
  qln_test::PumpFor(200);
  // Only "watch" is canceled, since "ping" had ended with its answer.
  EXPECT_EQ((std::vector<std::string>{"query ping", "query watch persistent",
                                      "canceled"}),
            client->QueryEvents());
}

}  // namespace
