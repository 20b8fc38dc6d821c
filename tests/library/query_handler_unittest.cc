/*
 * Follows a page's query from the router's callback through QueryHandler to a host function and
 * back. Offer plays the router: it hands a query with a fresh RecordingCallback to OnQuery and
 * returns whether the query was taken. Host calls and answers land in one shared list, so the
 * tests can compare their order as well as their content.
 */
#include "query_handler.h"

#include <new>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace qln {
namespace {

// The router's callback of one query; writes its answers into `events`.
class RecordingCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  // The list is borrowed and has to outlive the callback.
  explicit RecordingCallback(std::vector<std::string>* events)
      : events_(events) {}
  void Success(const CefString& response) override {
    events_->push_back("success " + response.ToString());
  }
  void Failure(int error_code, const CefString& error_message) override {
    events_->push_back("failure");
  }

 private:
  std::vector<std::string>* events_;
  IMPLEMENT_REFCOUNTING(RecordingCallback);
};

class QueryHandlerTest : public testing::Test {
 protected:
  // Browser and frame are null, so OnQuery has to manage without them. The callback starts with
  // this function's reference only, which makes a leftover one visible afterwards.
  bool Offer(QueryHandler& handler, const CefString& request) {
    CefRefPtr<RecordingCallback> callback(new RecordingCallback(&events_));
    const bool taken =
        handler.OnQuery(nullptr, nullptr, 1, request, false, callback);
    // Nothing of the query is kept once OnQuery is back.
    EXPECT_TRUE(callback->HasOneRef());
    return taken;
  }

  // MakeQueryAdapter turns a function that takes just the request into one that also answers: it
  // runs the host function, then replies "OK".
  QueryFunction HostAdapter() {
    return MakeQueryAdapter(
        [this](std::string request) { events_.push_back("host " + request); });
  }

  std::vector<std::string> events_;
};

// Each "success OK" must follow its own "host" entry, so a page that gets the answer knows the
// host has finished with the request.
TEST_F(QueryHandlerTest, HostReturnsBeforeTheAnswerIsGiven) {
  QueryHandler handler(HostAdapter());
  EXPECT_TRUE(Offer(handler, "first"));
  EXPECT_TRUE(Offer(handler, "second"));
  EXPECT_EQ((std::vector<std::string>{"host first", "success OK", "host second",
                                      "success OK"}),
            events_);
}

// A query whose handing-over fails is not taken (the router then answers
// it as unhandled); the next query is served all the same.
TEST_F(QueryHandlerTest, FailedQueryIsNotTakenAndTheNextIsServed) {
  bool fail = true;
  // Throws before the reply is used, so the first query leaves no entry at all. `fail` is captured
  // by reference, which lets the test switch the same handler over to working.
  QueryHandler handler([this, &fail](std::string request, ReplyFunction reply) {
    if (fail)
      throw std::bad_alloc();
    events_.push_back("host " + request);
    reply("OK");
  });
  EXPECT_FALSE(Offer(handler, "first"));
  fail = false;
  EXPECT_TRUE(Offer(handler, "second"));
  EXPECT_EQ((std::vector<std::string>{"host second", "success OK"}), events_);
}

TEST_F(QueryHandlerTest, RequestReachesTheHostAsUtf8) {
  QueryHandler handler(HostAdapter());
  struct Case {
    CefString request;
    std::string utf8;
  } const cases[] = {
      {CefString(L""), ""},
      {CefString(L"gr\u00FC\u00DFe \u4E2D\u6587 \xD83D\xDE00"),
       "gr\xC3\xBC\xC3\x9F"
       "e \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    events_.clear();
    EXPECT_TRUE(Offer(handler, c.request));
    EXPECT_EQ((std::vector<std::string>{"host " + c.utf8, "success OK"}),
              events_);
  }
}

TEST_F(QueryHandlerTest, AnswersOkWithoutAHostFunction) {
  // A missing host function still gives a working query function, so the page gets its answer. The
  // next test differs: there the query function itself is empty, and the query is declined without
  // an answer.
  QueryHandler handler(MakeQueryAdapter(nullptr));
  EXPECT_TRUE(Offer(handler, "x"));
  EXPECT_EQ(std::vector<std::string>{"success OK"}, events_);
}

TEST_F(QueryHandlerTest, DeclinesWithoutAQueryFunction) {
  QueryHandler handler{QueryFunction()};
  EXPECT_FALSE(Offer(handler, "x"));
  EXPECT_TRUE(events_.empty());
}

TEST_F(QueryHandlerTest, ReplyFunctionPassesItsAnswerOn) {
  CefRefPtr<RecordingCallback> callback(new RecordingCallback(&events_));
  {
    // The inner scope ends the reply function's life, which is what must give its reference back
    // before the count is checked again.
    ReplyFunction reply = MakeReplyFunction(callback);
    EXPECT_FALSE(callback->HasOneRef());  // The reply function holds one.
    // An empty answer is still an answer and is recorded as "success " with nothing after it. The
    // second call shows that the function passes on each reply it gets.
    reply("");
    reply("\xC3\xA9");
  }
  EXPECT_TRUE(callback->HasOneRef());
  EXPECT_EQ((std::vector<std::string>{"success ", "success \xC3\xA9"}),
            events_);
}

}  // namespace
}  // namespace qln
