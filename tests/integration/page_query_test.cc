// Page queries from real page scripts reaching the host's on_query, and the
// "OK" answer reaching the page.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "engine_environment.h"
#include "include/test/cef_test_probe.h"
#include "test_pages.h"
#include "test_support.h"

namespace qln_test {
namespace {

// Index 0 selects the main frame; the probe gets 5000 ms for the evaluation.
std::string Eval(const HostBrowser& browser, const std::string& code) {
  return cef_probe::Eval(browser.window(), 0, code, 5000);
}

// Evaluates the code again on each poll, so it must be an expression that can be repeated without
// side effects.
bool WaitEval(const HostBrowser& browser,
              const std::string& code,
              const std::string& expected) {
  return PumpUntil([&] { return Eval(browser, code) == expected; });
}

// FILETIME counts units of 100 ns, so dividing by 10000 gives milliseconds: 116444736000000000
// units become 11644473600000 ms, and the subtraction then leaves 0, the start of 1970.
long long NowMs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value;
  value.LowPart = now.dwLowDateTime;
  value.HighPart = now.dwHighDateTime;
  // From 1601 to 1970, in milliseconds, as script's Date.now() counts.
  return static_cast<long long>(value.QuadPart / 10000) - 11644473600000LL;
}

// Collects the answers in order of arrival. A failure is pushed into the same list, so it shows up
// in the joined text instead of just being absent.
constexpr char kAskScript[] =
    "<script>var answers = [];"
    "function ask(text) { cefQuery({request: text,"
    " onSuccess: function(r) { answers.push(r); },"
    " onFailure: function(code, message) { answers.push('failed ' + code); }"
    "}); }</script>";

TEST(PageQuery, TextsReachOnQueryInOrderAndEachIsAnsweredOk) {
  // The doubled backslashes leave the escapes for the script engine to decode, so the encoding of
  // the served page plays no part in the result.
  Pages().Route("/ask-three",
                std::string("<html><body>") + kAskScript +
                    "<script>ask('h\\u00e9llo \\u4e16\\u754c'); ask('');"
                    " ask('ab\\u0000cd');</script></body></html>");
  HostBrowser browser(Pages().Url("/ask-three"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitQueries(3));
  // Non-ASCII arrives as UTF-8; a NUL byte ends what the host sees.
  const std::vector<std::string> expected = {
      "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", "", "ab"};
  EXPECT_EQ(browser.queries(), expected);
  // The host can record the third query before the page has its answer, so the answers are polled
  // for rather than read once.
  EXPECT_TRUE(WaitEval(browser, "answers.join(',')", "OK,OK,OK"))
      << Eval(browser, "answers.join(',')");
  for (const CallbackEvent& event : browser.events(CallbackEvent::kQuery)) {
    EXPECT_TRUE(event.on_ui_thread);
    EXPECT_EQ(event.user_data, &browser);
  }
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The hook holds on_query for 1500 ms and notes when it ends; the page notes when its answer came.
// If the hook ended at 10000, an answer sent on arrival would be stamped near 8500, and 8502 >=
// 10000 fails.
TEST(PageQuery, AnswerComesOnlyAfterASlowOnQueryReturned) {
  Pages().Route("/ask-slow",
                "<html><body><script>cefQuery({request: 'slow', onSuccess: "
                "function(r) { window.answeredAt = Date.now(); window.answer = "
                "r; }});</script></body></html>");
  HostBrowser browser(Pages().Url("/ask-slow"));
  std::atomic<long long> returned_at{0};
  browser.on_query_hook = [&returned_at](const std::string&) {
    Sleep(1500);
    returned_at = NowMs();
  };
  ASSERT_TRUE(OpenBrowser(&browser));
  // Until the answer arrives the expression yields the text "undefined", so the poll goes on.
  ASSERT_TRUE(WaitEval(browser, "String(window.answer)", "OK"));
  const long long answered_at =
      std::atoll(Eval(browser, "String(window.answeredAt)").c_str());
  // Both clocks count whole milliseconds of the same system time.
  EXPECT_GE(answered_at + 2, returned_at.load());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// A persistent query may be answered many times, so the page counts its onSuccess calls instead of
// only keeping the last answer.
TEST(PageQuery, PersistentQueryIsAnsweredOnceAndCancelledAtClose) {
  Pages().Route("/ask-persistent",
                "<html><body><script>window.answers = 0;"
                "cefQuery({request: 'persistent', persistent: true,"
                " onSuccess: function(r) { window.answers++; window.answer = r; "
                "}});</script></body></html>");
  HostBrowser browser(Pages().Url("/ask-persistent"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(WaitEval(browser, "String(window.answer)", "OK"));
  // Leaves time for a wrongly repeated answer to arrive before the count is compared with 1.
  PumpFor(500);
  EXPECT_EQ(Eval(browser, "String(window.answers)"), "1");
  EXPECT_EQ(browser.queries(), std::vector<std::string>{"persistent"});
  // The router drops the pending query at close; nothing of it outlives the
  // browser.
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// Both browsers are open at once and each page sends a different text, so a query delivered with
// the wrong user_data would appear in the other object's list.
TEST(PageQuery, TwoBrowsersKeepTheirQueriesApart) {
  Pages().Route("/ask-a", "<html><body><script>cefQuery({request: 'from a'});"
                          "</script></body></html>");
  Pages().Route("/ask-b", "<html><body><script>cefQuery({request: 'from b'});"
                          "</script></body></html>");
  HostBrowser a(Pages().Url("/ask-a"));
  HostBrowser b(Pages().Url("/ask-b"));
  ASSERT_TRUE(OpenBrowser(&a));
  ASSERT_TRUE(OpenBrowser(&b));
  ASSERT_TRUE(a.WaitQueries(1));
  ASSERT_TRUE(b.WaitQueries(1));
  // WaitQueries(1) is satisfied by the first query; the extra time lets a misdirected or doubled
  // one show up in the exact comparisons.
  PumpFor(300);
  EXPECT_EQ(a.queries(), std::vector<std::string>{"from a"});
  EXPECT_EQ(b.queries(), std::vector<std::string>{"from b"});
  ASSERT_TRUE(CloseBrowser(&a));
  ASSERT_TRUE(CloseBrowser(&b));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The answer must not depend on the host having a callback: the page still gets "OK" when the
// record carries a null on_query.
TEST(PageQuery, WithoutOnQueryThePageIsStillAnsweredOk) {
  HostBrowser browser(Pages().Url("/answer-on-load"));
  qln_cef_browser_params params =
      browser.Params(EngineEnvironment::host_window());
  // Only this field is cleared. The other callbacks stay in place, so the browser's creation and
  // close are still recorded.
  params.on_query = nullptr;
  ASSERT_TRUE(OpenBrowser(&browser, params));
  EXPECT_TRUE(WaitEval(browser, "String(window.answer)", "OK"));
  EXPECT_TRUE(browser.queries().empty());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

}  // namespace
}  // namespace qln_test
