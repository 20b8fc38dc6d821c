// Creating and closing browsers through the exports: the child window, the
// record's size rules, null callbacks, borrowed records, and the odd handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "engine_environment.h"
#include "include/test/cef_test_probe.h"
#include "test_pages.h"
#include "test_support.h"

namespace qln_test {
namespace {

constexpr LONG kChildStyle = 0x56010000;

void ExpectAllOnUiThread(const HostBrowser& browser) {
  for (const CallbackEvent& event : browser.events()) {
    EXPECT_TRUE(event.on_ui_thread) << "callback kind " << event.kind;
    EXPECT_NE(event.thread_id, GetCurrentThreadId());
    EXPECT_EQ(event.user_data, &browser);
  }
}

TEST(BrowserLifecycle, ChildWindowAtTheRectangleThenOneCloseWithoutWmClose) {
  HostBrowser browser(Pages().Url("/plain"));
  const int close_requests = EngineEnvironment::host_close_requests();
  ASSERT_TRUE(OpenBrowser(
      &browser,
      browser.Params(EngineEnvironment::host_window(), {10, 20, 330, 260})));
  const HWND window = browser.window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), EngineEnvironment::host_window());
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), kChildStyle);
  const RECT rect = ChildRectInParent(window);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 330);
  EXPECT_EQ(rect.bottom, 260);
  EXPECT_EQ(browser.count(CallbackEvent::kCreated), 1);

  ASSERT_TRUE(CloseBrowser(&browser));
  PumpFor(300);  // A second on_closed would arrive in this time.
  const auto closed = browser.events(CallbackEvent::kClosed);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].window, window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(EngineEnvironment::host_close_requests(), close_requests);
  ExpectAllOnUiThread(browser);
  EXPECT_EQ(HostBrowser::stray_calls(), 0);
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(BrowserLifecycle, NegativeSizesReachTheEngineUncorrected) {
  HostBrowser browser(Pages().Url("/plain"));
  // right < left and bottom < top: a swap or abs() would give 40 x 40.
  ASSERT_TRUE(OpenBrowser(
      &browser,
      browser.Params(EngineEnvironment::host_window(), {50, 60, 10, 20})));
  const RECT rect = ChildRectInParent(browser.window());
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  EXPECT_LE(rect.right - rect.left, 0);
  EXPECT_LE(rect.bottom - rect.top, 0);
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

// A record placed so that its last covered byte ends a page and the next
// page is inaccessible: reading past `bytes` faults.
class GuardedRecord {
 public:
  explicit GuardedRecord(size_t bytes) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, page_ * 2, MEM_COMMIT | MEM_RESERVE,
                     PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
    record_ = base_ + page_ - bytes;
  }
  ~GuardedRecord() { VirtualFree(base_, 0, MEM_RELEASE); }
  void* get() { return record_; }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
  char* record_ = nullptr;
};

struct SizeCase {
  uint32_t size;
  bool closed_called;
  bool load_end_called;
  bool via_create2;
};

class RecordSize : public testing::TestWithParam<SizeCase> {};

TEST_P(RecordSize, CallbacksFollowTheSizeRule) {
  const SizeCase& c = GetParam();
  HostBrowser browser(Pages().Url("/query-on-load"));
  qln_cef_browser_params full = browser.Params(EngineEnvironment::host_window());
  full.size = c.size;
  // Behind the covered bytes lie callbacks that must not be called.
  if (!c.closed_called)
    full.on_closed = &HostBrowser::TrapClosed;
  if (!c.load_end_called)
    full.on_load_end = &HostBrowser::TrapLoadEnd;
  const int traps = HostBrowser::trap_calls();
  const int live_browsers = cef_probe::LiveBrowsers();

  // Whatever the size says, no byte past the 52-byte record may be read.
  GuardedRecord guarded(sizeof(full));
  std::memcpy(guarded.get(), &full, sizeof(full));
  auto* record = static_cast<qln_cef_browser_params*>(guarded.get());
  if (c.via_create2)
    Api().browser_create2(*record);
  else
    Api().browser_create3(record);
  ASSERT_TRUE(browser.WaitCreated());
  ASSERT_TRUE(browser.WaitQueries(1));  // The page has run its script.
  if (c.load_end_called)
    EXPECT_TRUE(browser.WaitLoadEnds(1));
  else
    PumpFor(500);

  const HWND window = browser.window();
  ASSERT_TRUE(Api().browser_destroy(window));
  if (c.closed_called) {
    EXPECT_TRUE(browser.WaitClosed());
  } else {
    EXPECT_TRUE(PumpUntil(
        [&] { return cef_probe::LiveBrowsers() == live_browsers; }));
    PumpFor(500);  // Time for a wrongly made on_closed call.
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(browser.count(CallbackEvent::kClosed), c.closed_called ? 1 : 0);
  if (!c.load_end_called) {
    EXPECT_EQ(browser.count(CallbackEvent::kLoadEnd), 0);
  }
  EXPECT_EQ(HostBrowser::trap_calls(), traps);
  ExpectAllOnUiThread(browser);
  EXPECT_TRUE(WaitForBaselineObjects());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RecordSize,
    testing::Values(SizeCase{0, false, false, false},
                    SizeCase{44, false, false, false},
                    SizeCase{48, true, false, true},
                    SizeCase{52, true, true, false},
                    SizeCase{0xFFFFFFFFu, true, true, false}),
    [](const testing::TestParamInfo<SizeCase>& info) {
      return "size_" + std::to_string(info.param.size);
    });

BOOL CALLBACK CollectChild(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

TEST(BrowserLifecycle, NullCallbacksAndNullUserDataStillMakeARegisteredBrowser) {
  const HWND parent = CreateTestWindow(L"qln null callbacks");
  const std::string url = Pages().Url("/answer-on-load");
  qln_cef_browser_params params = {};
  params.size = sizeof(params);
  params.parent = parent;
  params.right = 300;
  params.bottom = 200;
  params.url = url.data();
  params.url_length = static_cast<uint32_t>(url.size());
  const int live_browsers = cef_probe::LiveBrowsers();
  const int strays = HostBrowser::stray_calls();
  Api().browser_create3(&params);

  // The host never learns the handle; it finds the child window itself.
  std::vector<HWND> children;
  ASSERT_TRUE(PumpUntil([&] {
    children.clear();
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return !children.empty();
  }));
  // Its page ran: a query without on_query is no problem.
  EXPECT_TRUE(PumpUntil([&] {
    return cef_probe::Eval(children[0], 0, "String(window.answer)", 2000) ==
           "OK";
  }));
  // Registered: destroying by that handle closes it.
  ASSERT_TRUE(Api().browser_destroy(children[0]));
  EXPECT_TRUE(PumpUntil(
      [&] { return cef_probe::LiveBrowsers() == live_browsers; }));
  EXPECT_FALSE(IsWindow(children[0]));
  PumpFor(300);
  EXPECT_EQ(HostBrowser::stray_calls(), strays);
  DestroyWindow(parent);
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(BrowserLifecycle, MissingAddressWithALengthOpensAnEmptyAddress) {
  HostBrowser browser("");
  qln_cef_browser_params params =
      browser.Params(EngineEnvironment::host_window());
  params.url = nullptr;
  params.url_length = 16;
  ASSERT_TRUE(OpenBrowser(&browser, params));
  const auto frames = cef_probe::FrameUrls(browser.window());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], "");
  ASSERT_TRUE(CloseBrowser(&browser));
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(BrowserLifecycle, HostFreesRecordAndUrlRightAfterTheCall) {
  const std::string url = Pages().Url("/query-on-load");
  HostBrowser browser(url);
  {
    auto record = std::make_unique<qln_cef_browser_params>(
        browser.Params(EngineEnvironment::host_window()));
    auto url_copy = std::make_unique<char[]>(url.size());
    std::memcpy(url_copy.get(), url.data(), url.size());
    record->url = url_copy.get();
    Api().browser_create3(record.get());
    std::memset(url_copy.get(), 'x', url.size());
    std::memset(record.get(), 0xCC, sizeof(*record));
  }
  ASSERT_TRUE(browser.WaitCreated());
  ASSERT_TRUE(browser.WaitQueries(1));
  EXPECT_TRUE(browser.WaitLoadEnds(1));
  const auto frames = cef_probe::FrameUrls(browser.window());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], url);
  ASSERT_TRUE(CloseBrowser(&browser));
  ExpectAllOnUiThread(browser);  // user_data unchanged throughout.
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(BrowserLifecycle, ParentDestroyedByTheHostClosesButStaysRegistered) {
  const HWND parent = CreateTestWindow(L"qln doomed parent");
  HostBrowser browser(Pages().Url("/plain"));
  ASSERT_TRUE(OpenBrowser(&browser, browser.Params(parent)));
  ASSERT_TRUE(browser.WaitLoadEnds(1));
  const HWND window = browser.window();

  DestroyWindow(parent);
  ASSERT_TRUE(browser.WaitClosed());
  const auto closed = browser.events(CallbackEvent::kClosed);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].window, window);
  EXPECT_TRUE(closed[0].on_ui_thread);

  // The registry still holds the browser, so its objects stay alive until
  // the host destroys the handle.
  PumpFor(300);
  const int held = cef_probe::LiveObjects();
  EXPECT_GT(held, EngineEnvironment::baseline_objects());
  EXPECT_TRUE(Api().browser_destroy(window));
  EXPECT_TRUE(WaitForBaselineObjects());
  PumpFor(300);
  EXPECT_EQ(browser.count(CallbackEvent::kClosed), 1);
}

TEST(BrowserLifecycle, DestroyTwiceAndUnknownHandlesAreHarmless) {
  HostBrowser first(Pages().Url("/plain"));
  HostBrowser second(Pages().Url("/plain"));
  ASSERT_TRUE(OpenBrowser(&first));
  ASSERT_TRUE(OpenBrowser(&second));

  // An unknown handle is queued (true) and then ignored.
  EXPECT_TRUE(Api().browser_destroy(reinterpret_cast<HWND>(0x7ff00010)));
  EXPECT_TRUE(Api().browser_destroy(nullptr));
  EXPECT_TRUE(Api().browser_destroy(first.window()));
  EXPECT_TRUE(Api().browser_destroy(first.window()));
  ASSERT_TRUE(first.WaitClosed());
  PumpFor(500);
  EXPECT_EQ(first.count(CallbackEvent::kClosed), 1);
  EXPECT_EQ(second.count(CallbackEvent::kClosed), 0);
  EXPECT_TRUE(IsWindow(second.window()));

  ASSERT_TRUE(CloseBrowser(&second));
  EXPECT_TRUE(WaitForBaselineObjects());
}

TEST(BrowserLifecycle, ReusedHandleValueReplacesTheStaleEntry) {
  // A browser whose parent went stays registered; a new browser that gets
  // the same window handle value must replace (and release) that entry.
  const HWND parent = CreateTestWindow(L"qln stale parent");
  HostBrowser stale(Pages().Url("/plain"));
  ASSERT_TRUE(OpenBrowser(&stale, stale.Params(parent)));
  DestroyWindow(parent);
  ASSERT_TRUE(stale.WaitClosed());

  bool reused = false;
  for (int attempt = 0; attempt < 3 && !reused; ++attempt) {
    HostBrowser fresh(Pages().Url("/plain"));
    ASSERT_TRUE(OpenBrowser(&fresh));
    reused = fresh.window() == stale.window();
    if (reused) {
      // One destroy closes the new browser; the stale reference is gone too.
      ASSERT_TRUE(CloseBrowser(&fresh));
      EXPECT_TRUE(WaitForBaselineObjects());
      return;
    }
    ASSERT_TRUE(CloseBrowser(&fresh));
  }
  Api().browser_destroy(stale.window());
  EXPECT_TRUE(WaitForBaselineObjects());
  GTEST_SKIP() << "the window manager handed out no handle value twice";
}

// The library's destroy is a regular close: the page's unload handler runs
// (its query reaches the host) before the browser closes.
TEST(BrowserLifecycle, DestroyRunsThePagesUnloadBeforeTheClose) {
  HostBrowser browser(Pages().Url("/query-on-unload"));
  ASSERT_TRUE(OpenBrowser(&browser));
  ASSERT_TRUE(browser.WaitLoadEnds(1));
  ASSERT_TRUE(CloseBrowser(&browser));
  const auto queries = browser.events(CallbackEvent::kQuery);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].request, "unloading");
  EXPECT_LT(queries[0].sequence,
            browser.events(CallbackEvent::kClosed)[0].sequence);
  EXPECT_TRUE(WaitForBaselineObjects());
}

// A parent destroyed while the browser's window is made. Wine ends that child
// either inside its creation or just after it, as the threads meet: the first
// reports nothing and starts no renderer; the second is an ordinary browser
// whose close carries the handle on_created gave. Never a null handle.
TEST(BrowserLifecycle, ParentGoneWhileTheWindowIsMadeReportsNoWindowlessBrowser) {
  const HWND parent =
      CreateTestWindow(L"qln parent gone early", DestroyAtChildCreation);
  HostBrowser browser(Pages().Url("/plain"));
  const size_t processes = cef_probe::Subprocesses().size();
  const qln_cef_browser_params params = browser.Params(parent);
  Api().browser_create3(&params);
  ASSERT_TRUE(PumpUntil([parent] { return !IsWindow(parent); }));
  PumpFor(500);
  if (browser.count(CallbackEvent::kCreated) == 0) {
    EXPECT_TRUE(browser.events().empty());
    EXPECT_EQ(cef_probe::Subprocesses().size(), processes);
  } else {
    ASSERT_TRUE(browser.WaitClosed());
    const HWND created = browser.events(CallbackEvent::kCreated)[0].window;
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(browser.events(CallbackEvent::kClosed)[0].window, created);
    // Its registry entry stays until the host destroys it.
    EXPECT_TRUE(Api().browser_destroy(created));
    EXPECT_TRUE(PumpUntil([processes] {
      const auto all = cef_probe::Subprocesses();
      return std::none_of(all.begin() + processes, all.end(),
                          [](const auto& p) { return p.running; });
    }));
  }
  EXPECT_EQ(HostBrowser::stray_calls(), 0);
  EXPECT_TRUE(WaitForBaselineObjects());
}

// When the parent's thread ends, Wine ends the child window with WM_NCDESTROY
// alone: the host still hears of the close, with the handle it was given.
TEST(BrowserLifecycle, ParentThreadEndingReportsTheCloseWithTheCreatedHandle) {
  HostBrowser browser(Pages().Url("/plain"));
  std::thread owner([&browser] {
    const HWND parent = CreateTestWindow(L"qln parent thread");
    if (OpenBrowser(&browser, browser.Params(parent)))
      browser.WaitLoadEnds(1);
  });
  owner.join();
  ASSERT_EQ(browser.count(CallbackEvent::kCreated), 1);
  const HWND window = browser.window();
  ASSERT_TRUE(browser.WaitClosed());
  const auto closed = browser.events(CallbackEvent::kClosed);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].window, window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Api().browser_destroy(window));
  EXPECT_TRUE(WaitForBaselineObjects());
}

}  // namespace
}  // namespace qln_test
