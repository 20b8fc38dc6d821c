/*
 * Drives a SimpleHandler by hand with fake browsers and frames and checks what reaches the host
 * functions it was built with. MakeHandler wires those functions to one event list; load, close
 * and navigation events are then called directly, in the engine's place. Other tests watch
 * reference counts and the order of destruction, since the handler is shared with the engine and
 * owns the host's functions.
 */
#include "simple_handler.h"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data_uri.h"
#include "fake_browser.h"
#include "gtest/gtest.h"
#include "include/cef_process_message.h"
#include "include/test/cef_test_probe.h"

namespace qln {
namespace {

using qln_test::FakeBrowser;
using qln_test::FakeFrame;

// The host functions made here write into `events_` through `this`, so a handler must not call
// them after its test is over.
class SimpleHandlerTest : public testing::Test {
 protected:
  CefRefPtr<SimpleHandler> MakeHandler() {
    return new SimpleHandler(
        MakeQueryAdapter([this](std::string request) {
          events_.push_back("query " + request);
        }),
        [this](HWND window) { events_.push_back("closed"); },
        [this] { events_.push_back("load_end"); });
  }

  std::vector<std::string> events_;
};

TEST_F(SimpleHandlerTest, HandlerGettersReturnTheObjectWithAReference) {
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  {
    // Keeps all references of both rounds, eight in total, until the scope ends. The count can
    // then return to one only if each getter added exactly one.
    std::vector<CefRefPtr<CefBaseRefCounted>> held;
    for (int round = 0; round < 2; ++round) {
      CefRefPtr<CefDisplayHandler> display = handler->GetDisplayHandler();
      CefRefPtr<CefLifeSpanHandler> life_span = handler->GetLifeSpanHandler();
      CefRefPtr<CefLoadHandler> load = handler->GetLoadHandler();
      CefRefPtr<CefRequestHandler> request = handler->GetRequestHandler();
      // Compared as the interface type, because the bases lie at different addresses within the
      // one object.
      EXPECT_EQ(static_cast<CefDisplayHandler*>(handler.get()), display.get());
      EXPECT_EQ(static_cast<CefLifeSpanHandler*>(handler.get()),
                life_span.get());
      EXPECT_EQ(static_cast<CefLoadHandler*>(handler.get()), load.get());
      EXPECT_EQ(static_cast<CefRequestHandler*>(handler.get()), request.get());
      held.insert(held.end(),
                  {display.get(), life_span.get(), load.get(), request.get()});
    }
    EXPECT_FALSE(handler->HasOneRef());
  }
  EXPECT_TRUE(handler->HasOneRef());
}

// Records, when its owner goes, its name and how many engine objects are
// still alive.
struct Probe {
  Probe(std::vector<std::string>* log, std::string name)
      : log(log), name(std::move(name)) {}
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  std::vector<std::string>* log;
  std::string name;
  // Runs when the last function holding the probe is destroyed. The logged number therefore tells
  // whether the engine objects were already gone at that moment.
  ~Probe() {
    log->push_back(name + " " + std::to_string(cef_probe::LiveObjects()));
  }
};

// The functions must be released in the order load_end, closed, query, and only after the router
// is gone. The query function going last means that it is still there while the router is taken
// down.
TEST_F(SimpleHandlerTest, QueryHandlerGoesLastAfterTheRouter) {
  std::vector<std::string> log;
  // Objects may already exist before this test, so the later counts are compared with this number
  // and not with zero.
  const int before = cef_probe::LiveObjects();
  auto query_probe = std::make_shared<Probe>(&log, "query");
  auto closed_probe = std::make_shared<Probe>(&log, "closed");
  auto load_end_probe = std::make_shared<Probe>(&log, "load_end");
  // Each probe is moved into its function, which leaves the handler as the only owner. The shared
  // pointer is needed because std::function requires a copyable callable, and Probe cannot be
  // copied.
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(
      [probe = std::move(query_probe)](std::string, ReplyFunction) {},
      [probe = std::move(closed_probe)](HWND) {},
      [probe = std::move(load_end_probe)] {}));
  // The client and its router at least.
  EXPECT_LE(before + 2, cef_probe::LiveObjects());
  // Building the handler moves the functions about; an entry here would mean that a probe was
  // already lost on the way.
  ASSERT_TRUE(log.empty());

  handler = nullptr;
  const std::string gone = std::to_string(before);
  EXPECT_EQ((std::vector<std::string>{"load_end " + gone, "closed " + gone,
                                      "query " + gone}),
            log);
}

TEST_F(SimpleHandlerTest, EveryLoadEndReachesTheHost) {
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  CefRefPtr<FakeBrowser> browser(new FakeBrowser(nullptr));
  CefRefPtr<FakeFrame> main_frame(new FakeFrame(true));
  CefRefPtr<FakeFrame> sub_frame(new FakeFrame(false));
  for (const int status : {200, 404, 500, 0}) {
    handler->OnLoadEnd(browser, main_frame, status);
    handler->OnLoadEnd(browser, sub_frame, status);
  }
  // Four statuses for two frames make eight calls: neither the status nor the kind of frame
  // filters anything.
  EXPECT_EQ(std::vector<std::string>(8, "load_end"), events_);
}

// The error page is loaded as a data URI into the very frame that failed, so a failing sub frame
// leaves the main frame alone.
TEST_F(SimpleHandlerTest, FailedFrameShowsTheErrorPage) {
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  CefRefPtr<FakeBrowser> browser(new FakeBrowser(nullptr));
  for (const bool is_main : {true, false}) {
    // A new frame for each round, so its list holds just the two loads below.
    CefRefPtr<FakeFrame> frame(new FakeFrame(is_main));
    handler->OnLoadError(browser, frame, ERR_NAME_NOT_RESOLVED,
                         "ERR_NAME_NOT_RESOLVED", "http://nowhere.invalid/");
    // Empty error text and URL still produce a page, told apart by the code.
    handler->OnLoadError(browser, frame, ERR_FILE_NOT_FOUND, "", "");
    // The expected values come from the library's own page and URI helpers, so this checks how
    // they are combined, not the wording of the page. The engine's constants have the values -105
    // and -6.
    EXPECT_EQ((std::vector<std::string>{
                  MakeDataUri(MakeLoadErrorPage("http://nowhere.invalid/",
                                                "ERR_NAME_NOT_RESOLVED", -105),
                              "text/html"),
                  MakeDataUri(MakeLoadErrorPage("", "", -6), "text/html")}),
              frame->loaded_urls);
  }
  EXPECT_TRUE(events_.empty()) << "no host callback";
}

// An aborted load is not shown as a failure: replacing the page would disturb a frame whose load
// was merely cancelled, for example by a newer navigation.
TEST_F(SimpleHandlerTest, AbortedLoadChangesNothing) {
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  CefRefPtr<FakeBrowser> browser(new FakeBrowser(nullptr));
  CefRefPtr<FakeFrame> frame(new FakeFrame(true));
  handler->OnLoadError(browser, frame, ERR_ABORTED, "ERR_ABORTED", "http://a/");
  EXPECT_TRUE(frame->loaded_urls.empty());
  EXPECT_TRUE(events_.empty());
}

TEST_F(SimpleHandlerTest, DoCloseDestroysTheBrowserWindowItself) {
  // A real window is needed, since the test checks that it is destroyed. It belongs to this
  // thread, as DestroyWindow requires, and is not shown.
  HWND window = CreateWindowExW(0, L"STATIC", L"browser", WS_POPUP, 0, 0, 10,
                                10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  // True tells the engine that the close has been dealt with, so it does not send its own close
  // message to the window.
  EXPECT_TRUE(handler->DoClose(new FakeBrowser(window)));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(events_.empty()) << "the host hears of it only later";
}

TEST_F(SimpleHandlerTest, RefusedCloseNotificationReleasesItsReference) {
  // No engine runs here, so the notification task is refused.
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  // The handle is just a number to report, so no window has to stand behind it.
  handler->OnBeforeClose(new FakeBrowser(reinterpret_cast<HWND>(0x1234)));
  // The refused task held a reference to the handler; if it were not released, the handler would
  // never be deleted.
  EXPECT_TRUE(handler->HasOneRef());
  EXPECT_TRUE(events_.empty());

  // Called directly, without the task, the notification does reach the host.
  handler->NotifyClosed(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(std::vector<std::string>{"closed"}, events_);
}

// What an engine event's own work throws stays inside that event: the
// operation is dropped and the next event is served.
TEST_F(SimpleHandlerTest, AFailedOperationIsDroppedAndTheNextIsServed) {
  int calls = 0;
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(
      MakeQueryAdapter([](std::string) {}),
      [&calls](HWND) {
        // Counted before the throw, so that calls which end in an exception are still seen.
        ++calls;
        throw std::bad_alloc();
      },
      [&calls] {
        ++calls;
        throw std::bad_alloc();
      }));
  CefRefPtr<FakeBrowser> browser(new FakeBrowser(nullptr));
  // The second round shows that an exception in one event does not keep the same handler from
  // serving later ones.
  for (int round = 0; round < 2; ++round) {
    handler->OnLoadEnd(browser, browser->GetMainFrame(), 200);
    handler->NotifyClosed(nullptr);
  }
  // Two rounds of two events, each of which reached its host function.
  EXPECT_EQ(4, calls);
}

TEST_F(SimpleHandlerTest, NavigationsGoAheadAndOtherEventsStayQuiet) {
  CefRefPtr<SimpleHandler> handler = MakeHandler();
  CefRefPtr<FakeBrowser> browser(new FakeBrowser(nullptr));
  for (const bool is_main : {true, false}) {
    CefRefPtr<FakeFrame> frame(new FakeFrame(is_main));
    for (const bool gesture : {false, true}) {
      for (const bool redirect : {false, true}) {
        // False lets the navigation go on. The loops cover all eight combinations of frame,
        // gesture and redirect, with a null request that must therefore not be used.
        EXPECT_FALSE(handler->OnBeforeBrowse(browser, frame, nullptr, gesture,
                                             redirect));
      }
    }
  }
  handler->OnRenderProcessTerminated(browser, TS_PROCESS_CRASHED);
  handler->OnRenderProcessTerminated(browser, TS_ABNORMAL_TERMINATION);
  handler->OnTitleChange(browser, "title");
  handler->OnAfterCreated(browser);
  // A message with a name the router does not know is reported as unhandled and does not reach the
  // query function.
  EXPECT_FALSE(handler->OnProcessMessageReceived(
      browser, browser->GetMainFrame(), PID_RENDERER,
      CefProcessMessage::Create("notTheRouters")));
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace qln
