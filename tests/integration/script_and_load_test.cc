// Scripts queued through the exports, load ends of every frame, load-error
// pages, and cookie deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine_environment.h"
#include "include/test/cef_test_probe.h"
#include "silent_server.h"
#include "test_pages.h"
#include "test_support.h"

namespace qln_test {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The tests below take entry 0 as the main frame and later entries as its sub-frames.
std::vector<std::string> FrameUrls(const HostBrowser& browser) {
  return cef_probe::FrameUrls(browser.window());
}

// Must match the library's page character for character, as the tests compare whole strings. With
// "ERR_NAME_NOT_RESOLVED" and -105 the heading ends in "with error ERR_NAME_NOT_RESOLVED (-105).".
std::string ErrorPage(const std::string& url, const std::string& error,
                      int code) {
  return "<html><body bgcolor=\"white\"><h2>Failed to load URL " + url +
         " with error " + error + " (" + std::to_string(code) +
         ").</h2></body></html>";
}

// Passes the length explicitly, without the terminating NUL.
void ExecuteScript(HWND window, const std::string& script) {
  Api().execute_javascript(window, script.data(),
                           static_cast<uint32_t>(script.size()));
}

// The script reports its own location.href, so the query text proves which frame ran it. The
// marker is then read in both frames to show that the child was not touched.
TEST(Script, RunsInTheMainFrameAfterTheCallbackThatQueuedIt) {
  Pages().Route("/child", "<html><body>child</body></html>");
  Pages().Route("/with-child",
                "<html><body><iframe src=\"/child\"></iframe></body></html>");
  const std::string main_url = Pages().Url("/with-child");
  HostBrowser browser(main_url);
  const std::string script =
      "window.marker = 'set'; cefQuery({request: 'ran in ' + location.href});";
  // Has three states: -1 before the hook has run, 0 when the script had not run by the time the
  // export returned, 1 when it had.
  std::atomic<int> ran_during_callback{-1};
  browser.on_load_end_hook = [&] {
    if (ran_during_callback != -1)
      return;  // Only from the first load end.
    // The probe's log is compared by size around the call, so scripts logged earlier do not
    // matter.
    const size_t before = cef_probe::ScriptsExecuted().size();
    ExecuteScript(browser.window(), script);
    ran_during_callback = cef_probe::ScriptsExecuted().size() != before;
  };
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitQueries(1));
  EXPECT_EQ(ran_during_callback.load(), 0);
  EXPECT_EQ(browser.queries(), std::vector<std::string>{"ran in " + main_url});
  EXPECT_EQ(cef_probe::Eval(browser.window(), 0, "String(window.marker)", 5000),
            "set");
  // Frame 1 is the iframe, where the marker was never set.
  EXPECT_EQ(cef_probe::Eval(browser.window(), 1, "String(window.marker)", 5000),
            "undefined");
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// Scripts the host queues from on_created reach the engine before the page's
// frame exists in the renderer: they wait for it and run there in order.
TEST(Script, QueuedBeforeTheFrameExistsRunInOrderOnceItDoes) {
  const std::string url = Pages().Url("/plain");
  HostBrowser browser(url);
  // Uses the handle passed to the hook, so it needs nothing from the browser object.
  browser.on_created_hook = [](HWND window) {
    for (int n = 1; n <= 3; ++n) {
      ExecuteScript(window, "cefQuery({request: 'queued " + std::to_string(n) +
                                " at ' + location.href});");
    }
  };
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitQueries(3));
  // Comparing the whole list checks order and number together, and the address in each text shows
  // that the scripts ran in the real page and not in an initial empty document.
  EXPECT_EQ(browser.queries(), (std::vector<std::string>{
                                   "queued 1 at " + url, "queued 2 at " + url,
                                   "queued 3 at " + url}));
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The script is queued right after the destroy request and before the close is awaited, so it
// falls into the time when the browser is going away.
TEST(Script, QueuedAfterDestroyIsDropped) {
  HostBrowser browser(Pages().Url("/plain"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitLoadEnds(1));
  // This text is used nowhere else in these tests, so finding it in the probe's log could only
  // mean that this call ran.
  const std::string late = "cefQuery({request: 'late script'});";
  ASSERT_TRUE(Api().browser_destroy(browser.window()));
  ExecuteScript(browser.window(), late);
  ASSERT_TRUE(browser.WaitClosed());
  // Gives a script that was wrongly kept time to run before its absence is checked.
  PumpFor(300);
  EXPECT_FALSE(Contains(cef_probe::ScriptsExecuted(), late));
  EXPECT_TRUE(browser.queries().empty());
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(Script, GoesToTheMainFrameWithItsCurrentAddressAndLineZero) {
  Pages().Route("/moves-on", "<html><body><script>location.href = '/plain';"
                             "</script></body></html>");
  HostBrowser browser(Pages().Url("/moves-on"));
  ASSERT_TRUE(OpenBrowser(&browser));
  const std::string current = Pages().Url("/plain");
  // The address alone could change before the new document is ready for scripts, so the title is
  // read from inside the page as well.
  ASSERT_TRUE(PumpUntil([&] {
    auto urls = FrameUrls(browser);
    return !urls.empty() && urls[0] == current &&
           cef_probe::Eval(browser.window(), 0, "document.title", 2000) ==
               "plain";
  }));
  const size_t before = cef_probe::ScriptSources().size();
  ExecuteScript(browser.window(), "window.ran = true;");
  ASSERT_TRUE(PumpUntil(
      [&] { return cef_probe::ScriptSources().size() > before; }));
  // The probe logs each script as its source address, a tab and its line. The address must be that
  // of the page after the redirect, not the one the browser was opened with.
  EXPECT_EQ(cef_probe::ScriptSources().back(), current + "\t0");
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// A zero length or a missing text is an empty script: nothing of the text
// is read.
TEST(Script, ZeroLengthOrMissingTextIsAnEmptyScript) {
  HostBrowser browser(Pages().Url("/plain"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitLoadEnds(1));
  const size_t before = cef_probe::ScriptsExecuted().size();
  const std::string text = "cefQuery({request: 'must not run'});";
  // The two cases differ: here the text is valid but its length is 0, and in the next call the
  // length is 64 but there is no text to read.
  Api().execute_javascript(browser.window(), text.data(), 0);
  Api().execute_javascript(browser.window(), nullptr, 64);
  // Both calls must reach the engine as scripts, so two new log entries are awaited; dropping the
  // calls would fail here.
  ASSERT_TRUE(PumpUntil(
      [&] { return cef_probe::ScriptsExecuted().size() >= before + 2; }));
  const auto scripts = cef_probe::ScriptsExecuted();
  EXPECT_EQ(scripts[before], "");
  EXPECT_EQ(scripts[before + 1], "");
  // Leaves time for the query in the text to arrive if the text had been run after all.
  PumpFor(300);
  EXPECT_TRUE(browser.queries().empty());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// Three load ends are expected: one for the main frame and one for each iframe. This test sets no
// route for /frame-missing, so that frame covers a load without a normal page.
TEST(LoadEnd, EveryFrameLoadReachesTheHostWhateverItsStatus) {
  Pages().Route("/frame-ok", "<html><body>ok</body></html>");
  Pages().Route("/two-frames",
                "<html><body><iframe src=\"/frame-ok\"></iframe>"
                "<iframe src=\"/frame-missing\"></iframe></body></html>");
  HostBrowser browser(Pages().Url("/two-frames"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitLoadEnds(3));
  // WaitLoadEnds(3) also accepts more, so the extra time lets a fourth load end appear before the
  // exact count.
  PumpFor(500);
  EXPECT_EQ(browser.count(CallbackEvent::kLoadEnd), 3);
  for (const CallbackEvent& event : browser.events(CallbackEvent::kLoadEnd)) {
    EXPECT_TRUE(event.on_ui_thread);
    EXPECT_EQ(event.user_data, &browser);
  }
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The .invalid top-level domain is reserved and never resolves, so the failure does not depend on
// the network.
constexpr char kUnknownHost[] = "http://qln-no-such-host.invalid/page";

TEST(LoadError, MainFrameShowsTheErrorPageAndItsLoadEndReachesTheHost) {
  HostBrowser browser(kUnknownHost);
  // What the main frame showed at each load end (read on the UI thread).
  std::mutex mutex;
  std::vector<std::string> shown_at_load_end;
  // Runs on the UI thread while the test thread waits, so the list is shared under the mutex.
  browser.on_load_end_hook = [&] {
    auto urls = FrameUrls(browser);
    std::lock_guard<std::mutex> lock(mutex);
    shown_at_load_end.push_back(urls.empty() ? "" : urls[0]);
  };
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitLoadEnds(1));
  PumpFor(500);
  std::vector<std::string> shown;
  {
    // Copied under the lock, so the checks below work on a list that a late load end cannot
    // change.
    std::lock_guard<std::mutex> lock(mutex);
    shown = shown_at_load_end;
  }
  // The failed load itself ends in no load end; the error page's load does.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(DecodeErrorPageUrl(shown[0]),
            ErrorPage(kUnknownHost, "ERR_NAME_NOT_RESOLVED", -105))
      << shown[0];
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// Waits until the second frame shows a data: address, the form in which the error page is loaded,
// then checks that the main frame still has its own address.
TEST(LoadError, FailedSubFrameShowsTheErrorPageOnlyThere) {
  Pages().Route("/bad-child", std::string("<html><body><iframe src=\"") +
                                  kUnknownHost + "\"></iframe></body></html>");
  const std::string main_url = Pages().Url("/bad-child");
  HostBrowser browser(main_url);
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(PumpUntil([&] {
    auto urls = FrameUrls(browser);
    return urls.size() >= 2 && urls[1].compare(0, 5, "data:") == 0;
  }));
  const auto urls = FrameUrls(browser);
  EXPECT_EQ(urls[0], main_url);
  EXPECT_EQ(DecodeErrorPageUrl(urls[1]),
            ErrorPage(kUnknownHost, "ERR_NAME_NOT_RESOLVED", -105));
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The page first goes to a server that does not answer, then 500 ms later to the replacement. The
// second navigation aborts the first, and an abort must not be shown as a failed load.
TEST(LoadError, AbortedLoadShowsNoErrorPage) {
  // Held by pointer so that the test can end the server before its last check, not at the end of
  // the scope.
  auto silent = std::make_unique<SilentServer>();
  Pages().Route("/replaced", "<html><body>replacement</body></html>");
  const std::string replacement = Pages().Url("/replaced");
  Pages().Route("/abort", "<html><body><script>location.href = '" +
                              silent->Url() +
                              "'; setTimeout(function() { location.href = '" +
                              replacement + "'; }, 500);</script></body></html>");
  HostBrowser browser(Pages().Url("/abort"));
  ASSERT_TRUE(OpenBrowser(&browser));
  bool saw_error_page = false;
  EXPECT_TRUE(PumpUntil([&] {
    auto urls = FrameUrls(browser);
    // Accumulates over the polls, so an error page seen at one poll still counts after the
    // replacement has taken its place.
    saw_error_page |= !urls.empty() && urls[0].compare(0, 5, "data:") == 0;
    return !urls.empty() && urls[0] == replacement;
  }));
  // An error page could also come after the replacement, so the address is read once more after a
  // pause.
  PumpFor(500);
  const auto urls = FrameUrls(browser);
  ASSERT_FALSE(urls.empty());
  EXPECT_EQ(urls[0], replacement);
  EXPECT_FALSE(saw_error_page);
  // The replaced navigation was under way when the second one began.
  EXPECT_GE(silent->connections(), 1u);
  ASSERT_TRUE(CloseBrowser(&browser));
  // The abandoned request holds the engine's fetch until its connection goes.
  silent.reset();
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The failed address becomes part of the error page's HTML. If it were inserted as markup, its
// script would run and send the query 'injected'.
TEST(LoadError, ScriptInTheFailedAddressIsShownAsTextAndSendsNoQuery) {
  const std::string url =
      "http://qln-no-such-host.invalid/<script>cefQuery({request: "
      "'injected'});</script>";
  HostBrowser browser(url);
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(PumpUntil([&] {
    auto urls = FrameUrls(browser);
    return !urls.empty() && urls[0].compare(0, 5, "data:") == 0;
  }));
  EXPECT_TRUE(browser.WaitLoadEnds(1));
  PumpFor(500);
  const std::string page = DecodeErrorPageUrl(FrameUrls(browser)[0]);
  // Two checks belong together: no script tag may be in the page, but the word cefQuery must be,
  // which shows that the address was displayed and not simply left out.
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_NE(page.find("cefQuery"), std::string::npos) << page;
  EXPECT_TRUE(browser.queries().empty());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The cookie is set by a real response header, and the test waits until the jar holds it, so the
// later empty jar is the result of the deletion.
TEST(Cookies, DeleteAllCookiesEmptiesTheJar) {
  HttpServer::Response response;
  response.body = "<html><body>cookie</body></html>";
  response.headers = {"Set-Cookie: qln_session=abc; Path=/"};
  Pages().Route("/set-cookie", response);
  HostBrowser browser(Pages().Url("/set-cookie"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(PumpUntil([] { return !cef_probe::Cookies().empty(); }));
  ASSERT_TRUE(CloseBrowser(&browser));
  // No browser is needed for the deletion, which runs on the UI thread.
  const size_t deletions = cef_probe::CookieDeletionThreads().size();
  // True means that the task was accepted; the jar empties later, so the next check polls for it.
  EXPECT_TRUE(Api().delete_all_cookies());
  EXPECT_TRUE(PumpUntil([] { return cef_probe::Cookies().empty(); }));
  const auto threads = cef_probe::CookieDeletionThreads();
  // Exactly one new entry shows that one call makes one deletion, and the last entry is then the
  // thread of this one.
  ASSERT_EQ(threads.size(), deletions + 1);
  EXPECT_EQ(threads.back(), "ui");
  EXPECT_TRUE(WaitForBaselineObjects());
}

}  // namespace
}  // namespace qln_test
