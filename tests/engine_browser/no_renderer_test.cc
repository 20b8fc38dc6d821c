// A browser whose renderer cannot be started: the client hears of it through
// OnRenderProcessTerminated, and pages still load, without their scripts.
#include <windows.h>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "include/test/cef_test_probe.h"
#include "recording_client.h"
#include "test_engine.h"
#include "test_support.h"

namespace {

TEST(NoRendererTest, BrowserReportsItsRendererAndStillLoads) {
  // Names a program that isn't there, so that starting the renderer fails. The rest needs a
  // running engine, hence the assert.
  ASSERT_TRUE(StartTestEngine(qln_test::OutputFile(L"no-such-pagehost.exe")));

  HWND parent = qln_test::CreateTestWindow();
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefWindowInfo info;
  info.SetAsChild(parent, CefRect(0, 0, 300, 200));
  const std::string url =
      "data:text/html,<title>No script</title><script>alert('x')</script>";
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(
      info, client.get(), url, CefBrowserSettings(), nullptr, nullptr));
  // Waits for both events in whichever order they come; the prefix match leaves the status to the
  // exact check below.
  ASSERT_TRUE(qln_test::PumpUntil([&] {
    return client->FindEvent("loaded") >= 0 &&
           client->FindEvent("terminated") >= 0;
  }));
  EXPECT_TRUE(client->HasEvent("terminated " +
                               std::to_string(TS_ABNORMAL_TERMINATION)));
  EXPECT_TRUE(client->HasEvent("end " + url + " 200"));
  EXPECT_TRUE(client->HasEvent("title No script"));
  // The page's only script calls alert, so an empty list shows that it never ran.
  EXPECT_TRUE(cef_probe::Alerts().empty());

  // Destroying the parent also destroys its child windows, the browser's among them. Messages are
  // then pumped until before-close arrives, so that shutdown doesn't begin with the browser still
  // closing.
  DestroyWindow(parent);
  EXPECT_TRUE(
      qln_test::PumpUntil([&] { return client->HasEvent("before-close"); }));
  CefShutdown();
  EXPECT_EQ(0, cef_probe::LiveBrowsers());
}

}  // namespace
