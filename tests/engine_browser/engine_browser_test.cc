// The stand-in engine's browsers seen from a client: loads and their events,
// load errors, cancelled and replaced navigations, the close paths, renderer
// ends, cookies over http, and shut-down.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "include/base/cef_callback.h"
#include "include/cef_app.h"
#include "include/test/cef_test_probe.h"
#include "include/wrapper/cef_closure_task.h"
#include "recording_client.h"
#include "silent_server.h"
#include "test_engine.h"
#include "test_support.h"

namespace {

constexpr int kWaitMs = 20000;
// Registered while the program's statics are set up, before any test runs. Googletest owns the
// object and deletes it; the pointer is kept for the shut-down test, which calls MarkStopped.
TestEngineEnvironment* const engine_environment =
    static_cast<TestEngineEnvironment*>(::testing::AddGlobalTestEnvironment(
        new TestEngineEnvironment(qln_test::OutputFile(L"pagehost.exe"))));

// The HTML goes in unencoded, and tests compare events with this same string. Text that needs
// percent-encoding must be encoded by the caller.
std::string DataUrl(const std::string& html) {
  return "data:text/html," + html;
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
  CloseHandle(file);
}

// A top-level window whose WM_CLOSE messages are counted before the default
// handling destroys it.
std::atomic<int> wm_close_count{0};
LRESULT CALLBACK CountingWindowProc(HWND window,
                                    UINT message,
                                    WPARAM wparam,
                                    LPARAM lparam) {
  if (message == WM_CLOSE)
    ++wm_close_count;
  return DefWindowProcW(window, message, wparam, lparam);
}

// A loopback server that reads each request and then closes the connection
// without an answer. (A reset instead does not come through Wine's WinHTTP
// the same way each time: sometimes as a reset, sometimes as a close.)
class HangUpServer {
 public:
  HangUpServer() {
    listener_ = qln_test::ListenOnLoopback(8, &port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HangUpServer() {
    closesocket(listener_);  // Ends accept().
    thread_.join();
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/hang-up";
  }

 private:
  void Serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET)
        return;
      ReadRequest(client);
      // The request has been read by now. Closing a socket with unread data in it could send a
      // reset, which is the outcome this server is meant to avoid.
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  // The whole request, so that the client already waits for its answer.
  static void ReadRequest(SOCKET client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      // A client that goes away early gives 0 or an error here, which ends the read so that Serve
      // can take the next connection.
      int got = recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0)
        return;
      request.append(buffer, got);
    }
  }

  SOCKET listener_;
  int port_ = 0;
  std::thread thread_;
};

// A loopback port held without listening, so that no other program's server
// can take it meanwhile: connections to it are refused.
class RefusingPort {
 public:
  RefusingPort() { socket_ = qln_test::BindOnLoopback(&port_); }
  ~RefusingPort() { closesocket(socket_); }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
  }

 private:
  SOCKET socket_;
  int port_ = 0;
};

// Gives each test a visible parent window on the test's own thread and a client that records the
// browser's callbacks as text events. Tests act, then pump messages until an expected event shows
// up, since the browser works on other threads and its window is a child of a window that this
// thread has to serve.
class EngineBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ =
        qln_test::CreateTestWindow(L"engine browser test", CountingWindowProc);
    // The counter is global to the program, so what an earlier test left in it must go.
    wm_close_count = 0;
    client_ = new RecordingClient();
  }

  void TearDown() override {
    // Some tests have already lost the parent by now, through WM_CLOSE or by destroying it
    // themselves.
    if (IsWindow(parent_))
      DestroyWindow(parent_);
    qln_test::PumpUntil(
        [this] {
          // A client that never got "created" has no close to wait for. For the others the wait
          // keeps a closing browser from running on into the next test, where it would disturb the
          // count of live browsers.
          return client_->HasEvent("before-close") ||
                 !client_->HasEvent("created");
        },
        kWaitMs);
  }

  // Creates the browser as a child of parent_ and waits for it.
  HWND Open(const std::string& url) {
    CefWindowInfo info;
    info.SetAsChild(parent_, CefRect(0, 0, 400, 300));
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(
        info, client_.get(), url, CefBrowserSettings(), nullptr, nullptr));
    // Creation finishes later on another thread, and making a child window sends messages to its
    // parent, so this thread has to pump meanwhile. After a timeout the EXPECT records the failure
    // and the result is null.
    EXPECT_TRUE(
        qln_test::PumpUntil([this] { return client_->window(); }, kWaitMs));
    return client_->window();
  }

  bool WaitForEvent(const std::string& prefix) {
    // An event recorded before the call satisfies the wait at once. To wait for a repeated event,
    // compare counts instead, as the test of replaced navigations does.
    return qln_test::PumpUntil([&] { return client_->FindEvent(prefix) >= 0; },
                               kWaitMs);
  }

  void Load(const std::string& url) {
    // Needs an open browser: once the browser has closed, the client's browser() is null.
    client_->browser()->GetMainFrame()->LoadURL(url);
  }

  static std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
  }

  HWND parent_ = nullptr;
  CefRefPtr<RecordingClient> client_;
};

TEST_F(EngineBrowserTest, WindowIsMadeAsTheWindowInfoSays) {
  CefWindowInfo info;
  info.SetAsChild(parent_, CefRect(10, 20, 300, 200));
  // Added after SetAsChild, to show that a style set by the caller also reaches the window.
  info.ex_style = WS_EX_CONTROLPARENT;
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(
      info, client_.get(), "", CefBrowserSettings(), nullptr, nullptr));
  ASSERT_TRUE(qln_test::PumpUntil([this] { return client_->window(); }));
  HWND window = client_->window();

  EXPECT_EQ(parent_, GetParent(window));
  EXPECT_EQ(info.style, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  EXPECT_STREQ(L"CefBrowserWindow", class_name);
  RECT rect;
  GetWindowRect(window, &rect);
  // Converts both corners from screen to parent coordinates, so that they can be compared with the
  // rectangle asked for: left 10, top 20, and a size of 300 by 200.
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(20, rect.top);
  EXPECT_EQ(300, rect.right - rect.left);
  EXPECT_EQ(200, rect.bottom - rect.top);
  EXPECT_EQ(1, cef_probe::LiveBrowsers());
}

TEST_F(EngineBrowserTest, SubframesEndBeforeTheirParent) {
  qln_test::HttpServer server;
  server.Route("/top",
               "<html><head><title>Top page</title></head><body>Top text"
               "<iframe src=\"/a\"></iframe><iframe src=\"/b\"></iframe>"
               "</body></html>");
  server.Route("/a", "<html><body>Frame A</body></html>");
  server.Route("/b", "<html><body>Frame B</body></html>");
  HWND window = Open(server.Url("/top"));
  ASSERT_TRUE(WaitForEvent("loaded"));

  std::vector<std::string> ends;
  for (const std::string& event : client_->Events()) {
    if (event.compare(0, 4, "end ") == 0)
      ends.push_back(event);
  }
  ASSERT_EQ(3u, ends.size());
  // The two sub-frames may finish in either order, so the test asks only that they differ and that
  // each is one of the two. The parent's end must be third.
  EXPECT_NE(ends[0], ends[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(ends[i] == "end " + server.Url("/a") + " 200" ||
                ends[i] == "end " + server.Url("/b") + " 200")
        << ends[i];
  }
  EXPECT_EQ("end " + server.Url("/top") + " 200", ends[2]);
  EXPECT_LT(client_->FindEvent("browse "), client_->FindEvent("loading"));
  EXPECT_LT(client_->FindEvent("loading"), client_->FindEvent("start"));
  // "loaded" has to be the very last event: with n events recorded, its index is n - 1.
  EXPECT_EQ(static_cast<int>(client_->Events().size()) - 1,
            client_->FindEvent("loaded"));

  // The main frame comes first, then the sub-frames in the order of their elements in the page.
  EXPECT_EQ((std::vector<std::string>{server.Url("/top"), server.Url("/a"),
                                      server.Url("/b")}),
            cef_probe::FrameUrls(window));
  EXPECT_EQ(L"Top page", WindowText(window));
  EXPECT_TRUE(client_->HasEvent("title Top page"));
  EXPECT_EQ(reinterpret_cast<HANDLE>(1), GetPropW(window, L"qln-loaded"));
  EXPECT_EQ("Top page", cef_probe::Eval(window, 0, "document.title", 10000));

  // A new main document takes the old sub-frames with it.
  std::string next = DataUrl("<title>Next</title>");
  Load(next);
  ASSERT_TRUE(WaitForEvent("end " + next));
  EXPECT_EQ(std::vector<std::string>{next}, cef_probe::FrameUrls(window));
}

TEST_F(EngineBrowserTest, PageScriptReachesTheClientAndTheProbe) {
  std::string url = DataUrl(
      "<title>Before</title><script>console.log('logged ' + 6 * 7);"
      "alert('alerted');</script>");
  HWND window = Open(url);
  ASSERT_TRUE(WaitForEvent("loaded"));
  // The page computes 6 * 7, so "42" shows that the script ran and that its source was not merely
  // passed along.
  EXPECT_TRUE(client_->HasEvent("console logged 42"));
  auto contains = [](const std::vector<std::string>& texts,
                     const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(contains(cef_probe::ConsoleMessages(), "logged 42"));
  EXPECT_TRUE(contains(cef_probe::Alerts(), "alerted"));

  // A script run from the browser side retitles the page.
  const std::string code = "document.title = 'After';";
  // The wait that follows is needed because the script runs in the renderer, and its new title
  // comes back as an event later.
  client_->browser()->GetMainFrame()->ExecuteJavaScript(code, url, 0);
  ASSERT_TRUE(WaitForEvent("title After"));
  EXPECT_EQ(L"After", WindowText(window));
  EXPECT_TRUE(contains(cef_probe::ScriptsExecuted(), code));
}

// Scripts for a frame the renderer does not have yet wait for it and then run
// in order; a frame that goes first takes its scripts with it.
TEST_F(EngineBrowserTest, ScriptsWaitForTheRenderersFrame) {
  qln_test::SilentServer silent;
  qln_test::HttpServer server;
  server.Route("/child-waits",
               "<iframe src=\"" + silent.Url() + "\"></iframe>");
  // The silent server never answers, so the main frame has no document yet when the three scripts
  // are sent.
  HWND window = Open(silent.Url());
  CefRefPtr<CefFrame> main = client_->browser()->GetMainFrame();
  for (const char* step : {"a", "b", "c"}) {
    // Each script appends its letter to what is there: "a", then "ab", then "abc". A lost,
    // repeated or reordered script would give another string.
    main->ExecuteJavaScript(
        std::string("window.order = (window.order || '') + '") + step + "';",
        "", 0);
  }
  std::string page = DataUrl("<title>Arrived</title>");
  Load(page);
  ASSERT_TRUE(WaitForEvent("end " + page));
  EXPECT_EQ("abc", cef_probe::Eval(window, 0, "window.order", 10000));

  Load(server.Url("/child-waits"));
  // The page's own document has arrived, but its iframe points at the silent server. The child
  // frame therefore exists while its document is still pending.
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return cef_probe::FrameUrls(window).size() == 2; }, kWaitMs));
  std::vector<int64> ids;
  client_->browser()->GetFrameIdentifiers(ids);
  ASSERT_EQ(2u, ids.size());
  // The second identifier is taken as the child's, the main frame's being first.
  CefRefPtr<CefFrame> child = client_->browser()->GetFrame(ids[1]);
  child->ExecuteJavaScript("console.log('child script');", "", 0);
  std::string next = DataUrl("<title>Next</title>");
  Load(next);
  ASSERT_TRUE(WaitForEvent("end " + next));
  EXPECT_FALSE(child->IsValid());
  // A round trip through the renderer: anything sent before has run.
  EXPECT_EQ("Next", cef_probe::Eval(window, 0, "document.title", 10000));
  EXPECT_FALSE(client_->HasEvent("console child script"));
}

// A load that fails before its document commits is reported by OnLoadError
// alone; one that arrives starts and ends.
TEST_F(EngineBrowserTest, LoadsEndOrFailWithChromiumErrors) {
  std::wstring dir = qln_test::MakeTempDir(L"engine_browser");
  WriteTextFile(dir + L"\\page.html", "<title>From file</title>File body");
  std::string file_url = "file:///" + qln_test::ToUtf8(dir) + "/page.html";
  RefusingPort refusing;
  HangUpServer hang_up;
  struct Case {
    std::string url;
    std::string outcome;        // "end <status>" or "error <code> <text>".
    std::wstring window_title;  // After a successful load.
  } cases[] = {
      {"data:text/html;base64,PHRpdGxlPkJhc2U2NDwvdGl0bGU+Qm9keQ==", "end 200",
       L"Base64"},
      {"data:text/html,%3Ctitle%3EPercent%20title%3C/title%3Ex", "end 200",
       L"Percent title"},
      {file_url, "end 200", L"From file"},
      {"file:///Z:/nonexistent-dir/missing.html", "error -6 ERR_FILE_NOT_FOUND",
       L""},
      {"http://nonexistent.invalid/", "error -105 ERR_NAME_NOT_RESOLVED", L""},
      {refusing.Url(), "error -102 ERR_CONNECTION_REFUSED", L""},
      {hang_up.Url(), "error -324 ERR_EMPTY_RESPONSE", L""},
      {"http://", "error -300 ERR_INVALID_URL", L""},
      {"qlnbogus:thing", "error -302 ERR_UNKNOWN_URL_SCHEME", L""},
  };
  HWND window = Open("about:blank");
  // The first load must be over before the cases start, or the first case would replace it.
  ASSERT_TRUE(WaitForEvent("loaded"));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.url);
    // Puts the URL after the first word of the outcome. For a URL U, "end 200" becomes "end U
    // 200", and "error -6 ERR_FILE_NOT_FOUND" becomes "error U -6 ERR_FILE_NOT_FOUND".
    size_t verb_end = test.outcome.find(' ');
    std::string last = test.outcome.substr(0, verb_end) + " " + test.url +
                       test.outcome.substr(verb_end);
    Load(test.url);
    ASSERT_TRUE(WaitForEvent(last))
        << testing::PrintToString(client_->EventsAbout(test.url));
    // A load that succeeds gives browse, address, start and end; one that fails gives only browse
    // and error. Comparing the full list for this URL also catches an event too many.
    std::vector<std::string> expected = {"browse " + test.url};
    if (test.outcome.compare(0, 4, "end ") == 0) {
      expected.push_back("address " + test.url);
      expected.push_back("start " + test.url);
    }
    expected.push_back(last);
    EXPECT_EQ(expected, client_->EventsAbout(test.url));
    if (!test.window_title.empty()) {
      EXPECT_EQ(test.window_title, WindowText(window));
    }
  }
  qln_test::RemoveTree(dir);
}

// A cancelled navigation and one replaced before its document came are
// reported as aborted and nothing else; one replaced after its document
// committed also ends.
TEST_F(EngineBrowserTest, CancelledAndReplacedNavigationsAreAborted) {
  qln_test::SilentServer silent;
  qln_test::HttpServer server;
  server.Route("/waits", "<title>Waits</title><iframe src=\"" + silent.Url() +
                             "\"></iframe>");
  client_->set_cancel_text("cancel-me");
  struct Case {
    const char* name;
    std::string url;
    std::string wait_for;  // The state the load is replaced in.
    std::vector<std::string> events;
  } cases[] = {
      {"cancelled by OnBeforeBrowse",
       DataUrl("<title>cancel-me</title>"),
       "",
       {}},
      {"replaced while fetching", silent.Url(), "browse " + silent.Url(), {}},
      {"replaced after commit",
       server.Url("/waits"),
       "browse " + silent.Url(),
       {"address " + server.Url("/waits"), "start " + server.Url("/waits")}},
  };
  HWND window = Open("about:blank");
  ASSERT_TRUE(WaitForEvent("loaded"));
  int replacements = 0;
  for (Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The second and third cases both wait for a "browse" of the same silent URL. The count taken
    // before the load tells the third case's event from the one the second case left behind.
    const int waited_before = client_->CountEvents(test.wait_for);
    Load(test.url);
    std::string aborted = "error " + test.url + " -3 ERR_ABORTED";
    if (test.wait_for.empty()) {
      ASSERT_TRUE(WaitForEvent(aborted));
    } else {
      // For the third case this is the request of the iframe, so the page around it has already
      // committed when the replacement starts.
      ASSERT_TRUE(qln_test::PumpUntil(
          [&] { return client_->CountEvents(test.wait_for) > waited_before; },
          kWaitMs));
      // The running number gives each replacement its own URL, so the wait for its end cannot be
      // met by an earlier one.
      std::string replacing = DataUrl(
          "<title>Replacing " + std::to_string(++replacements) + "</title>");
      Load(replacing);
      ASSERT_TRUE(WaitForEvent("end " + replacing));
      EXPECT_EQ(std::vector<std::string>{replacing},
                cef_probe::FrameUrls(window));
      // The old load must be reported as aborted before the new document starts.
      EXPECT_LT(client_->FindEvent(aborted),
                client_->FindEvent("start " + replacing));
    }
    test.events.insert(test.events.begin(), "browse " + test.url);
    test.events.push_back(aborted);
    // The first two cases hold two events here, browse and the abort. The third holds four, with
    // address and start between them, and so also gets an end, which follows the abort.
    if (test.events.size() > 2)
      test.events.push_back("end " + test.url + " 200");
    EXPECT_EQ(test.events, client_->EventsAbout(test.url));
  }
  EXPECT_EQ(L"Replacing 2", WindowText(window));
}

TEST_F(EngineBrowserTest, ScriptNavigationsLoadAndReplaceEachOther) {
  qln_test::SilentServer silent;
  qln_test::HttpServer server;
  server.Route("/replacement", "<title>Replacement</title>");
  // The page asks for the silent URL first. As that never answers, the old document stays and its
  // timer still fires after 300 ms, which sends the frame to the replacement and aborts the
  // pending navigation.
  server.Route("/moving", "<script>location.href = '" + silent.Url() +
                              "'; setTimeout(function() { location.href = '" +
                              server.Url("/replacement") +
                              "'; }, 300);</script>");
  HWND window = Open(server.Url("/moving"));
  ASSERT_TRUE(WaitForEvent("end " + server.Url("/replacement")))
      << testing::PrintToString(client_->Events());
  EXPECT_TRUE(client_->HasEvent("error " + silent.Url() + " -3 ERR_ABORTED"));
  EXPECT_EQ(std::vector<std::string>{server.Url("/replacement")},
            cef_probe::FrameUrls(window));
}

// Closes the client's browser from a task on the UI thread, noting when the
// call starts and returns.
void CloseOnUiThread(CefRefPtr<RecordingClient> client, bool force) {
  // The host is fetched before the close, because the client may have dropped its browser by the
  // time CloseBrowser returns.
  CefRefPtr<CefBrowserHost> host = client->browser()->GetHost();
  client->Note("close");
  host->CloseBrowser(force);
  client->Note("close-returned");
}

// The close events from the first "close" on.
std::vector<std::string> CloseSequence(const RecordingClient& client) {
  std::vector<std::string> sequence;
  for (const std::string& event : client.Events()) {
    // Events before the first "close" are dropped, and console messages count only after it. So
    // "loaded", "close", "do-close" gives "close", "do-close".
    if (event == "close" || event == "close-returned" || event == "do-close" ||
        event == "window-destroyed" || event == "before-close" ||
        (!sequence.empty() && event.compare(0, 8, "console ") == 0)) {
      if (!sequence.empty() || event == "close")
        sequence.push_back(event);
    }
  }
  return sequence;
}

bool RendererEnded(unsigned long pid) {
  for (const cef_probe::Subprocess& process : cef_probe::Subprocesses()) {
    if (process.pid == pid)
      return !process.running;
  }
  // An unknown pid counts as not ended, so a wait on this function fails for a wrong pid instead
  // of passing.
  return false;
}

// DoClose comes inside CloseBrowser(false) when the page has no unload
// handler; OnBeforeClose comes from the window's WM_NCDESTROY, inside the
// DestroyWindow that ended it; WM_CLOSE reaches the top-level window whenever
// DoClose returns false.
TEST_F(EngineBrowserTest, EveryCloseReachesOnBeforeClose) {
  enum How { kRegular, kForce, kDestroyParent };
  struct Case {
    const char* name;
    How how;
    // Whether the client destroys the browser window itself while DoClose runs. This is separate
    // from the value that DoClose returns, and the cases combine the two.
    bool destroy_in_do_close;
    bool do_close_result;
    std::vector<std::string> sequence;
    // How many WM_CLOSE messages the parent should get. CountingWindowProc passes the message on,
    // so one is enough to destroy the parent.
    int parent_wm_close;
  } cases[] = {
      {"DoClose false",
       kRegular,
       false,
       false,
       {"close", "do-close", "close-returned", "before-close"},
       1},
      {"DoClose destroys, true",
       kRegular,
       true,
       true,
       {"close", "do-close", "before-close", "window-destroyed",
        "close-returned"},
       0},
      {"DoClose destroys, false",
       kRegular,
       true,
       false,
       {"close", "do-close", "before-close", "window-destroyed",
        "close-returned"},
       1},
      {"forced",
       kForce,
       false,
       false,
       {"close", "before-close", "close-returned"},
       0},
      // Wine ends a child of another thread's parent without waiting for it.
      {"parent destroyed",
       kDestroyParent,
       false,
       false,
       {"close", "before-close"},
       0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The case before may have taken the parent with it; otherwise the same window is used again.
    if (!IsWindow(parent_))
      parent_ = qln_test::CreateTestWindow(L"engine browser test",
                                           CountingWindowProc);
    wm_close_count = 0;
    // A new client starts with an empty event list, so the sequence below belongs to this case
    // alone.
    client_ = new RecordingClient();
    client_->set_do_close(test.destroy_in_do_close, test.do_close_result);
    size_t processes_before = cef_probe::Subprocesses().size();
    HWND window = Open(DataUrl("<title>Closing</title>"));
    ASSERT_TRUE(WaitForEvent("loaded"));
    std::vector<cef_probe::Subprocess> processes = cef_probe::Subprocesses();
    // Ended processes stay in the list, so it grows by exactly one for each browser, and its last
    // entry is the renderer of this one.
    ASSERT_EQ(processes_before + 1, processes.size());
    unsigned long renderer_pid = processes.back().pid;

    if (test.how == kDestroyParent) {
      client_->Note("close");
      DestroyWindow(parent_);
    } else {
      // The close runs on the engine's UI thread while this thread goes on pumping. That lets the
      // parent window handle a WM_CLOSE and the messages from its child.
      ASSERT_TRUE(CefPostTask(TID_UI, base::BindOnce(&CloseOnUiThread, client_,
                                                     test.how == kForce)));
    }
    ASSERT_TRUE(WaitForEvent("before-close"));
    // When the parent is destroyed, CloseBrowser is never called, so there is no return to wait
    // for.
    if (test.how != kDestroyParent)
      ASSERT_TRUE(WaitForEvent("close-returned"));

    EXPECT_EQ(test.sequence, CloseSequence(*client_));
    EXPECT_EQ(window, client_->closed_window());
    // The handle goes once WM_NCDESTROY has returned.
    EXPECT_TRUE(qln_test::PumpUntil([window] { return !IsWindow(window); }));
    qln_test::PumpFor(100);  // A posted WM_CLOSE arrives in this time.
    EXPECT_EQ(test.parent_wm_close, wm_close_count.load());
    // The parent goes either because WM_CLOSE reached its default handling or because the test
    // destroyed it. In the remaining cases it must still be there.
    bool parent_goes = test.parent_wm_close > 0 || test.how == kDestroyParent;
    EXPECT_EQ(!parent_goes, IsWindow(parent_) != FALSE);
    EXPECT_EQ(nullptr, client_->browser());
    EXPECT_TRUE(
        qln_test::PumpUntil([] { return cef_probe::LiveBrowsers() == 0; }));
    EXPECT_TRUE(qln_test::PumpUntil(
        [renderer_pid] { return RendererEnded(renderer_pid); }));
    // A renderer that ends because its browser closed must not be reported to the client as a
    // terminated one.
    EXPECT_EQ(-1, client_->FindEvent("terminated"));
  }
}

// A regular close runs the page's unload handlers before DoClose; a forced
// one does not.
TEST_F(EngineBrowserTest, OnlyARegularCloseRunsThePagesUnload) {
  const std::string page = DataUrl(
      "<script>window.onunload = function() { console.log('unload "
      "property'); };"
      "addEventListener('unload', function() { console.log('unload "
      "listener'); });</script>");
  struct Case {
    bool force;
    // In the regular case CloseBrowser returns first, and the unload messages and DoClose follow,
    // since the page's handlers have to run before the browser may go. The forced case has
    // neither.
    std::vector<std::string> sequence;
  } cases[] = {
      {false,
       {"close", "close-returned", "console unload property",
        "console unload listener", "do-close", "before-close"}},
      {true, {"close", "before-close", "close-returned"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.force ? "forced" : "regular");
    client_ = new RecordingClient();
    // The client destroys the window itself and returns true, so no WM_CLOSE is sent and the
    // parent is still there for the second case.
    client_->set_do_close(true, true);
    Open(page);
    ASSERT_TRUE(WaitForEvent("loaded"));
    ASSERT_TRUE(CefPostTask(
        TID_UI, base::BindOnce(&CloseOnUiThread, client_, test.force)));
    ASSERT_TRUE(WaitForEvent("before-close"));
    ASSERT_TRUE(WaitForEvent("close-returned"));
    qln_test::PumpFor(200);  // Unload messages would have arrived by now.
    std::vector<std::string> sequence = CloseSequence(*client_);
    // Where "window-destroyed" falls is checked by the test above; here only the order of unload,
    // DoClose and OnBeforeClose matters.
    sequence.erase(
        std::remove(sequence.begin(), sequence.end(), "window-destroyed"),
        sequence.end());
    EXPECT_EQ(test.sequence, sequence);
  }
}

// A parent destroyed while the browser window is being made. Wine ends that
// window either inside its creation (the window never came to exist for the
// client: nothing reported, no renderer) or just after it (an ordinary
// browser that closes); either way no browser is left.
TEST_F(EngineBrowserTest, ParentGoneWhileTheWindowIsMadeLeavesNoBrowser) {
  // The fixture's parent is swapped for one whose procedure destroys the window as soon as a child
  // is being created in it.
  DestroyWindow(parent_);
  parent_ = qln_test::CreateTestWindow(L"engine browser doomed parent",
                                       qln_test::DestroyAtChildCreation);
  const size_t processes_before = cef_probe::Subprocesses().size();
  CefWindowInfo info;
  info.SetAsChild(parent_, CefRect(0, 0, 200, 100));
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(
      info, client_.get(), DataUrl("<title>Never</title>"),
      CefBrowserSettings(), nullptr, nullptr));
  ASSERT_TRUE(qln_test::PumpUntil([this] { return !IsWindow(parent_); }));
  // Gives a browser that did come into being the time to report itself before the test decides
  // which of the two outcomes it got.
  qln_test::PumpFor(500);
  if (client_->FindEvent("created") < 0) {
    EXPECT_EQ(std::vector<std::string>{}, client_->Events());
    // The list also keeps ended processes, so an unchanged size means that no renderer was started
    // at all.
    EXPECT_EQ(processes_before, cef_probe::Subprocesses().size());
  } else {
    EXPECT_TRUE(qln_test::PumpUntil(
        [this] { return client_->FindEvent("before-close") >= 0; }, kWaitMs));
  }
  EXPECT_TRUE(qln_test::PumpUntil([] { return cef_probe::LiveBrowsers() == 0; },
                                  kWaitMs));
}

// Wine ends the child window of a parent whose thread ends with WM_NCDESTROY
// alone; the browser still closes.
TEST_F(EngineBrowserTest, ParentThreadEndingClosesTheBrowser) {
  // The parent belongs to this thread, which pumps for it until the page has loaded. When the
  // lambda returns, the thread ends and the system destroys the parent along with it.
  std::thread owner([this] {
    HWND parent = qln_test::CreateTestWindow(L"engine browser thread parent");
    CefWindowInfo info;
    info.SetAsChild(parent, CefRect(0, 0, 200, 100));
    CefBrowserHost::CreateBrowser(info, client_.get(),
                                  DataUrl("<title>Orphan</title>"),
                                  CefBrowserSettings(), nullptr, nullptr);
    qln_test::PumpUntil([this] { return client_->FindEvent("loaded") >= 0; },
                        kWaitMs);
  });
  owner.join();
  // Checked after the join, on the test's own thread, where a failed ASSERT ends the test.
  ASSERT_GE(client_->FindEvent("loaded"), 0);
  const HWND window = client_->window();
  std::vector<cef_probe::Subprocess> processes = cef_probe::Subprocesses();
  // The newest entry is the renderer of the browser just made.
  const unsigned long renderer_pid = processes.back().pid;
  ASSERT_TRUE(WaitForEvent("before-close"));
  EXPECT_EQ(window, client_->closed_window());
  EXPECT_TRUE(qln_test::PumpUntil([window] { return !IsWindow(window); }));
  EXPECT_TRUE(
      qln_test::PumpUntil([] { return cef_probe::LiveBrowsers() == 0; }));
  EXPECT_TRUE(qln_test::PumpUntil(
      [renderer_pid] { return RendererEnded(renderer_pid); }));
}

TEST_F(EngineBrowserTest, KilledRendererIsReported) {
  HWND window = Open(DataUrl("<title>Doomed</title>"));
  ASSERT_TRUE(WaitForEvent("loaded"));
  ASSERT_TRUE(cef_probe::KillRenderer(window));
  ASSERT_TRUE(WaitForEvent("terminated"));
  // A kill through the engine's probe has its own status, unlike the two tests below, which end
  // the process from outside and expect a status chosen by its exit code.
  EXPECT_TRUE(
      client_->HasEvent("terminated " + std::to_string(TS_PROCESS_WAS_KILLED)));
  // The browser lives on without its renderer.
  Load(DataUrl("<title>After</title>"));
  ASSERT_TRUE(WaitForEvent("end data:text/html,<title>After</title>"));
  EXPECT_EQ(L"After", WindowText(window));
}

// Ends the renderer that runs now (the fixture's browser has the only one)
// from outside the engine, as a crash or a plain exit would.
bool EndRunningRenderer(UINT exit_code) {
  for (const cef_probe::Subprocess& subprocess : cef_probe::Subprocesses()) {
    // Entries of earlier tests stay in the list after their processes have ended, so they must be
    // passed over.
    if (subprocess.type != "renderer" || !subprocess.running)
      continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, subprocess.pid);
    if (!process)
      return false;
    const bool ended = TerminateProcess(process, exit_code) != FALSE;
    CloseHandle(process);
    return ended;
  }
  // No renderer was running, which the callers treat as a failure of the test.
  return false;
}

TEST_F(EngineBrowserTest, CrashedRendererIsReported) {
  Open(DataUrl("<title>Crashes</title>"));
  ASSERT_TRUE(WaitForEvent("loaded"));
  ASSERT_TRUE(EndRunningRenderer(0xC0000005u));  // An access violation.
  ASSERT_TRUE(WaitForEvent("terminated"));
  EXPECT_TRUE(
      client_->HasEvent("terminated " + std::to_string(TS_PROCESS_CRASHED)));
}

TEST_F(EngineBrowserTest, RendererEndingOnItsOwnIsAbnormal) {
  Open(DataUrl("<title>Ends</title>"));
  ASSERT_TRUE(WaitForEvent("loaded"));
  // 3 is a plain nonzero exit code, not an exception code like the one in the test above, so the
  // status expected differs.
  ASSERT_TRUE(EndRunningRenderer(3));
  ASSERT_TRUE(WaitForEvent("terminated"));
  EXPECT_TRUE(client_->HasEvent("terminated " +
                                std::to_string(TS_ABNORMAL_TERMINATION)));
}

TEST_F(EngineBrowserTest, HttpCarriesCookiesBetweenLoads) {
  qln_test::HttpServer server;
  qln_test::HttpServer::Response set_cookie;
  set_cookie.body = "<title>Set</title>";
  set_cookie.headers = {"Set-Cookie: qln_session=abc123; Path=/"};
  server.Route("/set", set_cookie);
  server.Route("/check", "<title>Check</title>");

  Open(server.Url("/set"));
  ASSERT_TRUE(WaitForEvent("end " + server.Url("/set") + " 200"));
  Load(server.Url("/check"));
  ASSERT_TRUE(WaitForEvent("end " + server.Url("/check") + " 200"));
  // A page that comes with status 404 is still a document: the load ends with that status and is
  // not reported as an error.
  Load(server.Url("/nothing-here"));
  ASSERT_TRUE(WaitForEvent("end " + server.Url("/nothing-here") + " 404"));

  std::vector<qln_test::HttpServer::Request> requests = server.requests();
  // One request for each load, in the order of the loads, which is what makes the indexes below
  // valid.
  ASSERT_EQ(3u, requests.size());
  EXPECT_EQ(0u, requests[0].headers.count("cookie"));
  // Only the name and value come back; the Path attribute stays with the client.
  EXPECT_EQ("qln_session=abc123", requests[1].headers["cookie"]);
}

// Last: stops the engine for good. A browser left open is not closed:
// CefShutdown waits for the UI thread without dispatching the caller's
// messages, the browser hears nothing, and its renderer ends with the rest.
TEST(EngineShutdownTest, ShutdownLeavesOpenBrowsersAloneAndEndsProcesses) {
  // This test does without the fixture, whose TearDown would wait for a "before-close" that never
  // comes here.
  HWND parent = qln_test::CreateTestWindow();
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefWindowInfo info;
  info.SetAsChild(parent, CefRect(0, 0, 200, 100));
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(
      info, client.get(), DataUrl("<title>Left open</title>"),
      CefBrowserSettings(), nullptr, nullptr));
  ASSERT_TRUE(qln_test::PumpUntil(
      [&] { return client->FindEvent("loaded") >= 0; }, kWaitMs));
  constexpr UINT kCallerMessage = WM_APP + 3;
  // Posted before the shut-down and looked for after it. Had CefShutdown dispatched this thread's
  // messages, it would be gone from the queue.
  ASSERT_TRUE(PostMessageW(parent, kCallerMessage, 0, 0));

  CefShutdown();
  engine_environment->MarkStopped();
  MSG msg;
  // The filter takes this one message and leaves others alone, so what else is in the queue does
  // not affect the result.
  EXPECT_TRUE(
      PeekMessageW(&msg, parent, kCallerMessage, kCallerMessage, PM_REMOVE));
  EXPECT_FALSE(client->HasEvent("do-close"));
  EXPECT_FALSE(client->HasEvent("before-close"));
  // No live browser is counted after the shut-down, although the client was never told of a close.
  EXPECT_EQ(0, cef_probe::LiveBrowsers());
  for (const cef_probe::Subprocess& process : cef_probe::Subprocesses())
    EXPECT_FALSE(process.running) << process.type << " " << process.pid;
  DestroyWindow(parent);
}

}  // namespace
