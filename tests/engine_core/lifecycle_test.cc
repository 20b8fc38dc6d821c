// Start-up, tasks, sub-processes, the log and shut-down through libcef.dll.
// Each test starts and ends its own engine.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_app.h"
#include "include/cef_cookie.h"
#include "include/test/cef_test_probe.h"
#include "include/wrapper/cef_closure_task.h"
#include "test_support.h"

namespace {

// The folder of the running test program, where the sub-process program is expected to lie. The
// path is cut at its last separator, of either kind.
std::wstring OwnDir() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Serves as both the application and its browser process handler, and records what the engine
// calls. The fields written during later callbacks are atomic or under lock_, because the test
// thread reads them while the engine runs; process_type_ is plain and is read only after start-up
// has returned.
class TestApp : public CefApp, public CefBrowserProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) override {
    process_type_ = process_type.ToString();
    // A marker switch: the test looks for it in the engine's argv and in the global command line,
    // to show that changes made here take effect.
    command_line->AppendSwitchWithValue("qln-added", "yes");
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override {
    return this;
  }
  void OnContextInitialized() override {
    // Stored before context_initialized_, which is the flag the test waits for, so this value is
    // final once that wait ends.
    context_on_ui_ = CefCurrentlyOn(TID_UI);
    context_initialized_ = true;
  }
  void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> command_line) override {
    // The text is copied under the lock, so the test can look at it later without holding on to
    // the engine's command line object.
    std::lock_guard<std::mutex> lock(lock_);
    child_command_lines_.push_back(
        command_line->GetCommandLineString().ToString());
  }

  // Differs from the empty type that the browser process is given, so a callback that was never
  // made cannot pass for a correct one.
  std::string process_type_ = "<not called>";
  std::atomic<bool> context_initialized_{false};
  std::atomic<bool> context_on_ui_{false};
  std::mutex lock_;
  std::vector<std::string> child_command_lines_;

 private:
  IMPLEMENT_REFCOUNTING(TestApp);
};

// Prepares the settings, log file and temporary folder but does not start the engine, so each test
// can change settings_ before it calls Start.
class EngineLifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = qln_test::MakeTempDir(L"engine_core_lifecycle");
    log_file_ = dir_ + L"\\engine.log";
    CefString(&settings_.browser_subprocess_path) =
        OwnDir() + L"\\engine_core_child.exe";
    CefString(&settings_.log_file) = log_file_;
    settings_.log_severity = LOGSEVERITY_INFO;
    settings_.no_sandbox = 1;
    settings_.multi_threaded_message_loop = 1;
  }
  void TearDown() override {
    // Also ends the engine when a failed assertion left the test early; after a normal shut-down
    // it does nothing. It comes before the folder is removed because the engine's log is in there.
    CefShutdown();
    qln_test::RemoveTree(dir_);
  }

  bool Start(CefRefPtr<CefApp> app) {
    return CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings_, app,
                         nullptr);
  }
  // Reads the file afresh on each call, so LogHas can be used as a condition to wait on.
  std::string Log() { return qln_test::ReadWholeFile(log_file_); }
  bool LogHas(const std::string& text) {
    return Log().find(text) != std::string::npos;
  }

  std::wstring dir_;
  std::wstring log_file_;
  CefSettings settings_;
};

TEST_F(EngineLifecycleTest, StartRunAndShutDown) {
  CefShutdown();  // Nothing started: nothing to do.
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(CefPostTask(TID_UI, base::BindOnce([] {})));
  // Called for its side effect: whatever the first call creates is then already part of the count
  // taken next, and does not look like a leak at the end.
  CefCommandLine::GetGlobalCommandLine();
  const int live_before = cef_probe::LiveObjects();
  const int starts_before = cef_probe::InitializeCount();

  CefString(&settings_.user_agent) = "qln-test/1";
  // The non-ASCII letter checks the conversion from UTF-16; it must come back as the UTF-8 bytes
  // C3 A4.
  CefString(&settings_.cache_path) = L"Z:\\tmp\\c\u00E4che";
  settings_.remote_debugging_port = 9222;
  CefRefPtr<TestApp> app = new TestApp();
  ASSERT_TRUE(Start(app));
  EXPECT_EQ(starts_before + 1, cef_probe::InitializeCount());

  // What the engine was given.
  EXPECT_EQ("qln-test/1", cef_probe::SettingText("user_agent"));
  // The expected text is split in two because the c that follows is also a hex digit and would be
  // read as part of the \xA4 escape.
  EXPECT_EQ(
      "Z:\\tmp\\c\xC3\xA4"
      "che",
      cef_probe::SettingText("cache_path"));
  EXPECT_EQ(qln_test::ToUtf8(log_file_), cef_probe::SettingText("log_file"));
  EXPECT_EQ(240, cef_probe::SettingNumber("size"));
  EXPECT_EQ(1, cef_probe::SettingNumber("no_sandbox"));
  EXPECT_EQ(1, cef_probe::SettingNumber("multi_threaded_message_loop"));
  EXPECT_EQ(LOGSEVERITY_INFO, cef_probe::SettingNumber("log_severity"));
  EXPECT_EQ(9222, cef_probe::SettingNumber("remote_debugging_port"));
  EXPECT_EQ(0, cef_probe::SettingNumber("chrome_runtime"));
  EXPECT_EQ("", app->process_type_);
  std::vector<std::string> argv = cef_probe::BrowserProcessArgv();
  ASSERT_FALSE(argv.empty());
  EXPECT_NE(std::string::npos, argv[0].find("engine_core_lifecycle_test"));
  EXPECT_TRUE(Contains(argv, "--qln-added=yes"));
  EXPECT_TRUE(CefCommandLine::GetGlobalCommandLine()->HasSwitch("qln-added"));

  // The callback runs on the engine's UI thread and may come after start-up has returned, so it is
  // waited for and not checked at once.
  EXPECT_TRUE(
      qln_test::PumpUntil([&] { return app->context_initialized_.load(); }));
  EXPECT_TRUE(app->context_on_ui_);

  // A second start-up while it runs succeeds and changes nothing.
  CefString(&settings_.user_agent) = "qln-test/2";
  EXPECT_TRUE(Start(app));
  EXPECT_EQ(starts_before + 1, cef_probe::InitializeCount());
  EXPECT_EQ("qln-test/1", cef_probe::SettingText("user_agent"));

  // Tasks run on the UI thread in posting order, delayed ones when due.
  std::mutex lock;
  std::vector<int> order;
  std::atomic<bool> all_on_ui{true};
  // Makes a new closure on each call, since a closure runs only once. The lambda captures nothing;
  // it gets pointers to the test's locals as bound arguments, so those must stay alive until every
  // task has run.
  auto record = [&](int value) {
    return base::BindOnce(
        [](std::mutex* lock, std::vector<int>* order, std::atomic<bool>* on_ui,
           int value) {
          std::lock_guard<std::mutex> guard(*lock);
          *on_ui = *on_ui && CefCurrentlyOn(TID_UI);
          order->push_back(value);
        },
        &lock, &order, &all_on_ui, value);
  };
  // Posted first but delayed, so 100 has to come after the ten immediate tasks; together they make
  // the 11 entries waited for.
  ASSERT_TRUE(CefPostDelayedTask(TID_UI, record(100), 30));
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(CefPostTask(TID_UI, record(i)));
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  ASSERT_TRUE(qln_test::PumpUntil([&] {
    std::lock_guard<std::mutex> guard(lock);
    return order.size() == 11;
  }));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}), order);
  EXPECT_TRUE(all_on_ui);

  // One gpu-process, with the log switches, logging to the same file.
  std::vector<cef_probe::Subprocess> children = cef_probe::Subprocesses();
  ASSERT_EQ(1u, children.size());
  EXPECT_EQ("gpu-process", children[0].type);
  EXPECT_TRUE(children[0].running);
  {
    // The app's list is filled by an engine callback, so it is read under the same lock.
    std::lock_guard<std::mutex> guard(app->lock_);
    ASSERT_EQ(1u, app->child_command_lines_.size());
    const std::string& line = app->child_command_lines_[0];
    EXPECT_NE(std::string::npos, line.find("--type=gpu-process"));
    EXPECT_NE(std::string::npos, line.find("--log-file="));
  }
  // The child writes this line from its own process in its own time, so the log has to be polled.
  EXPECT_TRUE(qln_test::PumpUntil(
      [&] { return LogHas("gpu-process process starts"); }));

  CefShutdown();
  children = cef_probe::Subprocesses();
  ASSERT_EQ(1u, children.size());
  EXPECT_FALSE(children[0].running) << "shut-down returns when it is gone";
  // A null handle means that the process is already gone. If it can still be opened, a wait of
  // zero must succeed at once, because a process handle is signalled from the moment the process
  // ends.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, children[0].pid);
  if (process) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 0));
    CloseHandle(process);
  }
  EXPECT_FALSE(CefPostTask(TID_UI, base::BindOnce([] {})));
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_TRUE(LogHas("engine started"));
  EXPECT_TRUE(LogHas("engine shut down"));
  EXPECT_TRUE(LogHas("gpu-process process ends"));

  // The test's own reference would count as a live object, so it is dropped before the comparison.
  app = nullptr;
  EXPECT_EQ(live_before, cef_probe::LiveObjects())
      << "the engine let go of everything it held";
}

TEST_F(EngineLifecycleTest, ShutdownFromAnotherThreadDoesNothing) {
  ASSERT_TRUE(Start(nullptr));
  // Joined straight away, so the call has returned before the checks below. The engine must still
  // run tasks and keep its child, as only the thread that started it can stop it.
  std::thread([] { CefShutdown(); }).join();
  std::atomic<bool> ran{false};
  EXPECT_TRUE(CefPostTask(
      TID_UI,
      base::BindOnce([](std::atomic<bool>* ran) { *ran = true; }, &ran)));
  EXPECT_TRUE(qln_test::PumpUntil([&] { return ran.load(); }));
  ASSERT_EQ(1u, cef_probe::Subprocesses().size());
  EXPECT_TRUE(cef_probe::Subprocesses()[0].running);
  EXPECT_TRUE(LogHas("CefShutdown called on another thread"));
  // The same call from the starting thread does take effect, as the refused post shows.
  CefShutdown();
  EXPECT_FALSE(CefPostTask(TID_UI, base::BindOnce([] {})));
}

// The UI thread runs what was queued before it stops, while the caller's own
// messages stay queued: nothing is dispatched on the waiting thread.
TEST_F(EngineLifecycleTest, ShutdownRunsPendingTasksWithoutPumpingTheCaller) {
  ASSERT_TRUE(Start(nullptr));
  // A number from the range kept for applications, so no system message can be mistaken for it.
  constexpr UINT kCallerMessage = WM_APP + 7;
  // A thread message belongs to no window, so if anything took it from the queue while
  // dispatching, it would be lost and the check at the end would fail.
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kCallerMessage, 0, 0));
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(CefPostTask(TID_UI, base::BindOnce(
                                        [](std::atomic<int>* ran) {
                                          // Three tasks of 100 ms each keep the UI thread busy, so
                                          // shut-down is called while work is still pending.
                                          Sleep(100);
                                          ++*ran;
                                        },
                                        &ran)));
  }
  CefShutdown();
  // All three are counted as soon as CefShutdown returns, without any wait, so it must have waited
  // for them itself.
  EXPECT_EQ(3, ran.load());
  MSG msg;
  // The filter admits only this one message, so the result is true only if it is still queued.
  EXPECT_TRUE(
      PeekMessageW(&msg, nullptr, kCallerMessage, kCallerMessage, PM_REMOVE));
}

TEST_F(EngineLifecycleTest, MissingSubprocessIsLoggedAndStartUpGoesOn) {
  CefString(&settings_.browser_subprocess_path) = "Z:\\no\\such\\program.exe";
  ASSERT_TRUE(Start(nullptr));
  // A child that could not be started is not listed at all, not even as one that has stopped.
  EXPECT_TRUE(cef_probe::Subprocesses().empty());
  EXPECT_TRUE(LogHas("cannot start the gpu-process process"));
  // A task that runs shows that the UI thread works without the child.
  std::atomic<bool> ran{false};
  EXPECT_TRUE(CefPostTask(
      TID_UI,
      base::BindOnce([](std::atomic<bool>* ran) { *ran = true; }, &ran)));
  EXPECT_TRUE(qln_test::PumpUntil([&] { return ran.load(); }));
  CefShutdown();
}

TEST_F(EngineLifecycleTest, DisabledLogWritesNothingAnywhere) {
  settings_.log_severity = LOGSEVERITY_DISABLE;
  ASSERT_TRUE(Start(nullptr));
  // Makes sure there is a child that could have logged; without one, the missing file would prove
  // less.
  ASSERT_EQ(1u, cef_probe::Subprocesses().size());
  // Give the sub-process time to have logged, were it going to.
  qln_test::PumpFor(500);
  CefShutdown();
  // The file must not exist at all; an empty one would fail here.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(log_file_.c_str()));
}

// Holds the result of a deletion for the test thread to poll. deleted_ starts at -1, meaning not
// called yet, because 0 would be a possible count.
class DeleteCallback : public CefDeleteCookiesCallback {
 public:
  void OnComplete(int num_deleted) override {
    // Stored before deleted_, which the test waits for, so on_ui_ is valid as soon as a count is
    // seen.
    on_ui_ = CefCurrentlyOn(TID_UI);
    deleted_ = num_deleted;
  }
  std::atomic<int> deleted_{-1};
  std::atomic<bool> on_ui_{false};

 private:
  IMPLEMENT_REFCOUNTING(DeleteCallback);
};

// One DeleteCookies call made from a UI task, and the jar as it returned.
struct DeleteOnUi {
  // Static, with the struct passed as an ordinary pointer, because the struct is not ref counted
  // and lives on the test's stack. The test must wait for done before the struct goes out of
  // scope.
  static void Run(DeleteOnUi* call) {
    call->started =
        call->manager->DeleteCookies(call->url, call->name, call->callback);
    // Taken inside the same UI task, before the UI thread can go on to other work, so it shows the
    // jar just as DeleteCookies left it.
    call->at_return = cef_probe::Cookies();
    // Set last: the other results are plain fields, and the test reads them only after it has seen
    // this flag.
    call->done = true;
  }
  CefRefPtr<CefCookieManager> manager;
  std::string url;
  std::string name;
  CefRefPtr<CefDeleteCookiesCallback> callback;
  bool started = false;
  std::vector<std::string> at_return;
  std::atomic<bool> done{false};
};

// Notes each cookie as name=value/total, so the test can check both the order and the total that
// was announced.
class CountingVisitor : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie,
             int count,
             int total,
             bool& deleteCookie) override {
    std::lock_guard<std::mutex> lock(lock_);
    seen_.push_back(CefString(&cookie.name).ToString() + "=" +
                    CefString(&cookie.value).ToString() + "/" +
                    std::to_string(total));
    // True asks for the next cookie. deleteCookie is left as it came, so the visit removes
    // nothing.
    return true;
  }
  std::mutex lock_;
  std::vector<std::string> seen_;

 private:
  IMPLEMENT_REFCOUNTING(CountingVisitor);
};

TEST_F(EngineLifecycleTest, CookieManagerSetsVisitsAndDeletes) {
  CefString(&settings_.browser_subprocess_path) = "";
  ASSERT_TRUE(Start(nullptr));
  CefRefPtr<CefCookieManager> manager =
      CefCookieManager::GetGlobalManager(nullptr);
  ASSERT_TRUE(manager);
  // Two cookies for a.test, and one for b.test below, make the three that the visitor and the
  // deletions count on.
  for (const char* name : {"x", "y"}) {
    CefCookie cookie;
    CefString(&cookie.name) = name;
    CefString(&cookie.value) = "1";
    ASSERT_TRUE(manager->SetCookie("http://a.test/page", cookie, nullptr));
  }
  CefCookie other;
  CefString(&other.name) = "z";
  CefString(&other.value) = "2";
  ASSERT_TRUE(manager->SetCookie("http://b.test/", other, nullptr));
  // The probe lists a cookie as host, tab, name=value. It is looked up without waiting, so
  // SetCookie must have stored it by the time it returned.
  EXPECT_TRUE(Contains(cef_probe::Cookies(), "a.test\tx=1"));

  CefRefPtr<CountingVisitor> visitor = new CountingVisitor();
  ASSERT_TRUE(manager->VisitAllCookies(visitor));
  ASSERT_TRUE(qln_test::PumpUntil([&] {
    std::lock_guard<std::mutex> lock(visitor->lock_);
    return visitor->seen_.size() == 3;
  }));
  // The last cookie visited is the last one set: z with value 2, out of a total of 3.
  EXPECT_EQ("z=2/3", visitor->seen_[2]);

  // A deletion is only started: inside a UI task the cookies are still there
  // when DeleteCookies returns; they go later, and then the callback (which
  // may be null) hears how many went. An empty address ignores the name.
  struct Case {
    const char* url;
    const char* name;
    bool with_callback;
    std::vector<std::string> left;
    int deleted;
  } cases[] = {
      {"http://a.test/", "x", true, {"a.test\ty=1", "b.test\tz=2"}, 1},
      {"", "y", false, {}, 2},
  };
  // The cases build on each other, so their order matters. The first removes x from a.test and
  // leaves two cookies; the second has no address, so its name y is ignored and both remaining
  // ones go, which gives 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CefRefPtr<DeleteCallback> callback =
        c.with_callback ? new DeleteCallback() : nullptr;
    DeleteOnUi call;
    call.manager = manager;
    call.url = c.url;
    call.name = c.name;
    call.callback = callback;
    // Taken before the task is posted and compared with at_return, so a deletion done within the
    // call itself would show.
    const std::vector<std::string> before = cef_probe::Cookies();
    ASSERT_TRUE(CefPostTask(TID_UI, base::BindOnce(&DeleteOnUi::Run, &call)));
    ASSERT_TRUE(qln_test::PumpUntil([&] { return call.done.load(); }));
    EXPECT_TRUE(call.started);
    EXPECT_EQ(before, call.at_return);
    // The jar is polled separately from the callback, because in the second case there is no
    // callback to wait for.
    EXPECT_TRUE(
        qln_test::PumpUntil([&] { return cef_probe::Cookies() == c.left; }));
    if (callback) {
      ASSERT_TRUE(qln_test::PumpUntil([&] { return callback->deleted_ >= 0; }));
      EXPECT_EQ(c.deleted, callback->deleted_);
      EXPECT_TRUE(callback->on_ui_);
    }
  }
  CefShutdown();
}

}  // namespace
