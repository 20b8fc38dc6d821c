// Persistent page queries stay pending in the browser's router after their
// answer; each way such a query ends must release it there.
#include <gtest/gtest.h>

#include <string>

#include "engine_environment.h"
#include "include/test/cef_test_probe.h"
#include "silent_server.h"
#include "test_pages.h"
#include "test_support.h"

namespace qln_test {
namespace {

std::string Eval(const HostBrowser& browser,
                 int frame,
                 const std::string& code) {
  return cef_probe::Eval(browser.window(), frame, code, 5000);
}

void ExecuteScript(HWND window, const std::string& script) {
  Api().execute_javascript(window, script.data(),
                           static_cast<uint32_t>(script.size()));
}

std::string HoldingPage(const std::string& after_answer) {
  return "<html><body><script>window.answers = 0;"
         "var id = cefQuery({request: 'hold', persistent: true,"
         " onSuccess: function(r) { window.answers++; " +
         after_answer + " }});</script></body></html>";
}

class PendingQuery : public testing::Test {
 protected:
  void SetUp() override { before_ = cef_probe::PendingRouterQueries(); }

  // Opens `browser` and waits until the page's one query is answered.
  void OpenHolding(HostBrowser* browser) {
    ASSERT_TRUE(OpenBrowser(browser));
    ASSERT_TRUE(browser->WaitQueries(1));
  }

  bool WaitReleased(int timeout_ms = 10000) {
    return PumpUntil(
        [this] { return cef_probe::PendingRouterQueries() == before_; },
        timeout_ms);
  }

  int before_ = 0;
};

TEST_F(PendingQuery, StaysAfterItsAnswerUntilTheBrowserCloses) {
  Pages().Route("/hold", HoldingPage(""));
  HostBrowser browser(Pages().Url("/hold"));
  OpenHolding(&browser);
  ASSERT_TRUE(PumpUntil([&] { return Eval(browser, 0, "answers") == "1"; }));
  PumpFor(300);
  EXPECT_EQ(cef_probe::PendingRouterQueries(), before_ + 1);
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitReleased());
  EXPECT_TRUE(WaitForBaselineObjects());
}

// The silent server holds the new document back, so the old one and its
// script context stay: only the navigation's start can release the query.
TEST_F(PendingQuery, MainFrameNavigationReleasesIt) {
  SilentServer silent;
  Pages().Route("/hold-then-go",
                HoldingPage("location.href = '" + silent.Url() + "';"));
  HostBrowser browser(Pages().Url("/hold-then-go"));
  OpenHolding(&browser);
  EXPECT_TRUE(PumpUntil([&] { return silent.connections() >= 1; }));
  EXPECT_TRUE(WaitReleased());
  ASSERT_TRUE(CloseBrowser(&browser));
}

TEST_F(PendingQuery, RendererEndReleasesIt) {
  Pages().Route("/hold", HoldingPage(""));
  HostBrowser browser(Pages().Url("/hold"));
  OpenHolding(&browser);
  ASSERT_TRUE(PumpUntil([&] { return Eval(browser, 0, "answers") == "1"; }));
  ASSERT_TRUE(cef_probe::KillRenderer(browser.window()));
  EXPECT_TRUE(WaitReleased());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// A sub-frame's navigation leaves the main frame's queries alone; the
// sub-frame's own query ends with its script context in the renderer.
TEST_F(PendingQuery, SubFrameContextReleaseReleasesIt) {
  Pages().Route("/hold-then-leave",
                HoldingPage("setTimeout(function() { location.href = "
                            "'/plain'; }, 100);"));
  Pages().Route("/with-holding-child",
                "<html><body><iframe src=\"/hold-then-leave\"></iframe>"
                "</body></html>");
  HostBrowser browser(Pages().Url("/with-holding-child"));
  OpenHolding(&browser);
  EXPECT_TRUE(PumpUntil([&] {
    auto urls = cef_probe::FrameUrls(browser.window());
    return urls.size() == 2 && urls[1] == Pages().Url("/plain");
  }));
  EXPECT_TRUE(WaitReleased());
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST_F(PendingQuery, CancelFromThePageReleasesIt) {
  Pages().Route("/hold-then-cancel",
                HoldingPage("window.cancelled = cefQueryCancel(id);"));
  HostBrowser browser(Pages().Url("/hold-then-cancel"));
  OpenHolding(&browser);
  EXPECT_TRUE(
      PumpUntil([&] { return Eval(browser, 0, "String(cancelled)") != ""; }));
  EXPECT_TRUE(WaitReleased());
  EXPECT_EQ(Eval(browser, 0, "answers"), "1");
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

}  // namespace
}  // namespace qln_test
