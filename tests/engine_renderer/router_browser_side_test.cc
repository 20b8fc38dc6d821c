// The browser half of the message router with fake browsers and frames:
// the order handlers are asked in, when answers leave, and every way a
// pending query ends reaching OnQueryCanceled exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_thread.h"
#include "include/wrapper/cef_message_router.h"
#include "router_fakes.h"

namespace {

using Router = CefMessageRouterBrowserSide;

// Plays both neighbors of the router: the fixture builds the messages a page would send,
// FakeHandler stands where the application's handler would, and FakeFrame records what goes back.
// The router is created, called and released on one EngineThread set up as the UI thread, so test
// bodies reach it through Run or OnUi. Answers given through a callback leave in a later task, so
// Flush has to come before a look at Sent. FakeHandler logs each call, may answer at once, and
// keeps the latest callback so that a test can answer later.
class FakeHandler : public Router::Handler {
 public:
  explicit FakeHandler(bool take, std::string answer = std::string())
      : take_(take), answer_(answer) {}

  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override {
    events.push_back("query " + std::to_string(query_id) + " " +
                     request.ToString() + (persistent ? " persistent" : ""));
    // An empty answer_ means no answer here. Success is called before the router knows whether the
    // query is taken, which lets a test show that a declining handler's answer is dropped.
    if (!answer_.empty())
      callback->Success(answer_);
    // Each query replaces the one before, so the member belongs to the last query asked. It is
    // kept after the query ends, for tests that answer too late.
    this->callback = callback;
    return take_;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       int64 query_id) override {
    events.push_back("canceled " + std::to_string(query_id));
  }

  std::vector<std::string> events;
  CefRefPtr<Callback> callback;

 private:
  const bool take_;
  const std::string answer_;
};

class RouterBrowserSideTest : public ::testing::Test {
 public:
  void SetUp() override {
    router_ =
        thread_.Run([] { return Router::Create(CefMessageRouterConfig()); });
  }
  void TearDown() override {
    // The reference is dropped on the engine thread, where the router was created and used.
    thread_.Run([this] {
      router_ = nullptr;
      return 0;
    });
  }

  // The page in `frame` asks `request` (context 7, request `request_id`).
  bool Query(CefRefPtr<FakeFrame> frame,
             const std::string& request,
             bool persistent,
             int request_id = 3) {
    return thread_.Run([&] {
      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create("cefQueryMsg");
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      // The router's reply repeats these first two numbers: a query with 7 and 3 that is answered
      // "done" gives "7|3|true|done".
      args->SetInt(0, 7);
      args->SetInt(1, request_id);
      args->SetString(2, request);
      args->SetBool(3, persistent);
      return router_->OnProcessMessageReceived(frame->GetBrowser(), frame,
                                               PID_RENDERER, message);
    });
  }
  // A request_id of -1 covers all queries of context 7, which is what a released page context
  // sends.
  void PageCancels(CefRefPtr<FakeFrame> frame, int request_id) {
    thread_.Run([&] {
      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create("cefQueryCancelMsg");
      message->GetArgumentList()->SetInt(0, 7);
      message->GetArgumentList()->SetInt(1, request_id);
      return router_->OnProcessMessageReceived(frame->GetBrowser(), frame,
                                               PID_RENDERER, message);
    });
  }
  // A null browser or handler leaves that side of the count unrestricted, so Pending() counts
  // everything.
  int Pending(CefRefPtr<CefBrowser> browser = nullptr,
              Router::Handler* handler = nullptr) {
    return thread_.Run(
        [&] { return router_->GetPendingCount(browser, handler); });
  }
  // For calls without a result; the 0 is only there to give Run a value to return.
  void OnUi(const std::function<void()>& f) {
    thread_.Run([&] {
      f();
      return 0;
    });
  }

  // Declared first, so it is destroyed after the other members.
  EngineThread thread_{TID_UI};
  CefRefPtr<Router> router_;
  CefRefPtr<FakeBrowser> browser_ = new FakeBrowser(1);
  CefRefPtr<FakeFrame> main_frame_ = new FakeFrame(browser_, true);
  CefRefPtr<FakeFrame> sub_frame_ = new FakeFrame(browser_, false);
};

TEST_F(RouterBrowserSideTest, QueryNoHandlerTakesFailsWithMinusOne) {
  FakeHandler declines(false);
  OnUi([&] { router_->AddHandler(&declines, false); });
  // The result is true although no handler took the query: the message is still the router's, and
  // the router answers the page itself with code -1.
  EXPECT_TRUE(Query(main_frame_, "anyone?", false));
  EXPECT_EQ((std::vector<std::string>{
                "renderer cefQueryMsg 7|3|false|-1|The query was not handled"}),
            main_frame_->Sent());
  EXPECT_EQ(0, Pending());
  // Other messages are not the router's.
  EXPECT_FALSE(thread_.Run([&] {
    return router_->OnProcessMessageReceived(
        browser_, main_frame_, PID_RENDERER, CefProcessMessage::Create("x"));
  }));
}

TEST_F(RouterBrowserSideTest,
       HandlersAreAskedInOrderAndAnswersLeaveAfterOnQuery) {
  FakeHandler taker(true, "done");
  FakeHandler decliner(false, "from a handler that declined");
  OnUi([&] {
    EXPECT_TRUE(router_->AddHandler(&taker, false));
    // True puts this handler in front of those already added. Were the taker asked first, the
    // decliner would never see the query. Adding the taker again is refused, whatever the
    // position.
    EXPECT_TRUE(router_->AddHandler(&decliner, true));
    EXPECT_FALSE(router_->AddHandler(&taker, true));
  });
  // Within the task that delivered the query nothing has been sent yet.
  const std::vector<std::string> sent_during = thread_.Run([&] {
    // Built by hand instead of through Query, so that Sent can be read in the same task that
    // delivers the message.
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create("cefQueryMsg");
    message->GetArgumentList()->SetInt(0, 7);
    message->GetArgumentList()->SetInt(1, 3);
    message->GetArgumentList()->SetString(2, "ping");
    message->GetArgumentList()->SetBool(3, false);
    router_->OnProcessMessageReceived(browser_, main_frame_, PID_RENDERER,
                                      message);
    return main_frame_->Sent();
  });
  EXPECT_TRUE(sent_during.empty());
  thread_.Flush();
  // Both handlers see number 1: a query keeps its id while it is passed from one handler to the
  // next.
  EXPECT_EQ(std::vector<std::string>{"query 1 ping"}, decliner.events);
  EXPECT_EQ(std::vector<std::string>{"query 1 ping"}, taker.events);
  // Both handlers called Success, but only the answer of the one that took the query is sent.
  EXPECT_EQ(std::vector<std::string>{"renderer cefQueryMsg 7|3|true|done"},
            main_frame_->Sent());
  EXPECT_EQ(0, Pending());

  // The first answer ended it: later answers go nowhere.
  OnUi([&] { taker.callback->Success("again"); });
  thread_.Flush();
  EXPECT_EQ(1u, main_frame_->Sent().size());

  // Without the taker the next query goes unanswered by anyone.
  OnUi([&] {
    EXPECT_TRUE(router_->RemoveHandler(&taker));
    EXPECT_FALSE(router_->RemoveHandler(&taker));
  });
  // Only the decliner is left. It answers and declines again, so its text is dropped and the page
  // gets the -1 failure.
  Query(main_frame_, "second", false, 4);
  thread_.Flush();
  EXPECT_EQ("renderer cefQueryMsg 7|4|false|-1|The query was not handled",
            main_frame_->Sent().back());
  EXPECT_TRUE(taker.events.size() == 1);
}

TEST_F(RouterBrowserSideTest, PersistentQueryEndsOnceByEachCancellation) {
  struct Case {
    const char* label;
    std::function<void(RouterBrowserSideTest*, FakeHandler*)> cancel;
    // Whether the page gets a failure message. It does where the application ends the query while
    // the page still waits, and doesn't where the page canceled or where its document, renderer or
    // browser is going away.
    bool page_told;
  };
  const Case cases[] = {
      {"page cancels",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         t->PageCancels(t->main_frame_, 3);
       },
       false},
      {"page context released",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         t->PageCancels(t->main_frame_, -1);
       },
       false},
      {"main frame navigates",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         // The query was asked in a sub-frame, and the main frame's navigation still ends it.
         t->OnUi(
             [t] { t->router_->OnBeforeBrowse(t->browser_, t->main_frame_); });
       },
       false},
      {"renderer ended",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         t->OnUi([t] { t->router_->OnRenderProcessTerminated(t->browser_); });
       },
       false},
      {"browser closes",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         t->OnUi([t] { t->router_->OnBeforeClose(t->browser_); });
       },
       false},
      {"CancelPending",
       [](RouterBrowserSideTest* t, FakeHandler*) {
         t->OnUi([t] { t->router_->CancelPending(t->browser_, nullptr); });
       },
       true},
      {"handler removed",
       [](RouterBrowserSideTest* t, FakeHandler* h) {
         t->OnUi([t, h] { t->router_->RemoveHandler(h); });
       },
       true},
  };
  CefRefPtr<FakeBrowser> other_browser = new FakeBrowser(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeHandler handler(true);
    sub_frame_->ClearSent();
    OnUi([&] {
      // A new router for each case starts its query numbers at 1 again, so the same expected
      // events fit every case.
      router_ = Router::Create(CefMessageRouterConfig());
      router_->AddHandler(&handler, false);
    });
    // Asked from the sub-frame, so that the sub-frame's own navigation can be tried on it below.
    Query(sub_frame_, "watch", true);
    OnUi([&] {
      // A persistent query takes both answers and stays pending. One that isn't persistent would
      // end with the first.
      handler.callback->Success("one");
      handler.callback->Success("two");
    });
    thread_.Flush();
    EXPECT_EQ((std::vector<std::string>{"renderer cefQueryMsg 7|3|true|one",
                                        "renderer cefQueryMsg 7|3|true|two"}),
              sub_frame_->Sent());
    // Neither a sub-frame's navigation nor another browser's end touch it.
    OnUi([&] {
      router_->OnBeforeBrowse(browser_, sub_frame_);
      router_->OnBeforeClose(other_browser);
    });
    EXPECT_EQ(1, Pending(browser_, &handler));

    // From here on Sent holds only what the cancellation and the late answer cause.
    sub_frame_->ClearSent();
    c.cancel(this, &handler);
    c.cancel(this, &handler);  // A second time finds nothing.
    OnUi([&] { handler.callback->Success("late"); });
    thread_.Flush();
    // One "canceled 1" for two cancel calls, so the handler can release what it keeps for a query
    // without counting.
    EXPECT_EQ(
        (std::vector<std::string>{"query 1 watch persistent", "canceled 1"}),
        handler.events);
    EXPECT_EQ(0, Pending());
    std::vector<std::string> told;
    if (c.page_told)
      told.push_back(
          "renderer cefQueryMsg 7|3|false|-1|The query has been canceled");
    EXPECT_EQ(told, sub_frame_->Sent());
  }
}

TEST_F(RouterBrowserSideTest,
       FailureEndsAPersistentQueryAndCountsAreKeptApart) {
  FakeHandler first(true);
  FakeHandler second(true);
  CefRefPtr<FakeBrowser> other_browser = new FakeBrowser(2);
  CefRefPtr<FakeFrame> other_frame = new FakeFrame(other_browser, true);
  OnUi([&] { router_->AddHandler(&first, false); });
  // Both queries go to `first` though they come from different browsers, so removing that handler
  // has to cancel across browsers.
  Query(main_frame_, "a", true, 1);
  Query(other_frame, "b", true, 2);
  OnUi([&] {
    router_->RemoveHandler(&first);
    // `second` is added ahead of `first` and takes the queries that follow, so `first` is
    // registered but holds nothing.
    router_->AddHandler(&second, false);
    router_->AddHandler(&first, false);
  });
  thread_.Flush();
  EXPECT_EQ(0, Pending());  // `first` went and took its queries with it.
  EXPECT_EQ(
      (std::vector<std::string>{"query 1 a persistent", "query 2 b persistent",
                                "canceled 1", "canceled 2"}),
      first.events);
  // Query numbers go on after cancellations: this one is 3 and "d" is 4, whatever browser they
  // come from.
  Query(main_frame_, "c", true, 5);
  EXPECT_EQ(1, Pending(browser_, &second));
  EXPECT_EQ(0, Pending(browser_, &first));
  Query(other_frame, "d", false, 6);
  // "c" in browser 1 and "d" in browser 2 make two for the handler, but one for each browser.
  EXPECT_EQ(2, Pending(nullptr, &second));
  EXPECT_EQ(1, Pending(other_browser));

  // The kept callback is that of "d", the last query asked. Its failure carries the handler's own
  // code and text to the page and leaves "c" pending.
  OnUi([&] { second.callback->Failure(5, "gave up"); });
  thread_.Flush();
  EXPECT_EQ("renderer cefQueryMsg 7|6|false|5|gave up",
            other_frame->Sent().back());
  EXPECT_EQ(0, Pending(other_browser));
  EXPECT_EQ(1, Pending(browser_));
  EXPECT_EQ((std::vector<std::string>{"query 3 c persistent", "query 4 d"}),
            second.events);
}

}  // namespace
