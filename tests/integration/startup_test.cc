// Start-up, shut-down and the library object's creation, each case in a
// process of its own: the engine starts once per process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "child_process.h"
#include "host_browser.h"
#include "import_patch.h"
#include "include/test/cef_test_probe.h"
#include "qln_cef_api.h"
#include "test_support.h"

namespace qln_test {
namespace {

// ---- child side ----

std::wstring SwitchValue(int argc, wchar_t** argv, const std::wstring& name) {
  // Takes the first argument that begins with `--name=` and returns the rest of it, skipping index
  // 0, the program's own path. A missing switch and one with nothing after the equals sign both
  // give an empty string, so callers cannot tell the two apart.
  const std::wstring prefix = L"--" + name + L"=";
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.compare(0, prefix.size(), prefix) == 0)
      return arg.substr(prefix.size());
  }
  return std::wstring();
}

// Ends each item, the last one included, with a bar, so that the parent can search for a whole
// item: `x|` cannot match a longer value that merely starts with x.
std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items)
    joined += item + "|";
  return joined;
}

// The field names double as the keys under which the parent looks the values up in `child.values`,
// so a rename has to be made on both sides.
void ReportSettings() {
  for (const char* field : {"log_file", "cache_path", "user_agent",
                            "browser_subprocess_path"}) {
    Report(field, cef_probe::SettingText(field));
  }
  for (const char* field : {"log_severity", "remote_debugging_port",
                            "chrome_runtime", "no_sandbox",
                            "multi_threaded_message_loop"}) {
    Report(field, cef_probe::SettingNumber(field));
  }
  Report("initialize_count", cef_probe::InitializeCount());
  Report("argv", Joined(cef_probe::BrowserProcessArgv()));
}

// Places `bytes` of `record` so that they end a page and the next page is
// inaccessible: a read past them faults.
void* AtPageEnd(const void* record, size_t bytes) {
  // Reserves two pages and closes the second. The caller gets a pointer that looks like a whole
  // record, though only `bytes` of it can be read; `bytes` must not exceed one page. The pages
  // stay allocated until the process ends.
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  char* base = static_cast<char*>(VirtualAlloc(
      nullptr, info.dwPageSize * 2, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  // VirtualProtect fails without a place to store the old protection, although the value is not
  // used here.
  DWORD old = 0;
  VirtualProtect(base + info.dwPageSize, info.dwPageSize, PAGE_NOACCESS, &old);
  // With 4096-byte pages and 32 bytes, the copy starts at offset 4064 and its last byte is the
  // last accessible one.
  char* at = base + info.dwPageSize - bytes;
  std::memcpy(at, record, bytes);
  return at;
}

// --size=N --port=N [--log=<text>|null10] [--cache=..] [--agent=..]
// [--via=initialize] [--guard=32] [--enable-chrome-runtime]
QLN_CHILD_CASE(settings) {
  // One body serves many parent tests, which steer it by switches alone. The strings are locals of
  // the case because the record only points at them, so they have to outlive the start-up call.
  QlnCefApi api;
  if (!api.Load())
    return 10;
  const std::string log = ToUtf8(SwitchValue(argc, argv, L"log"));
  const std::string cache = ToUtf8(SwitchValue(argc, argv, L"cache"));
  // Texts are counted, not terminated: a tail after the count must not show.
  const std::string agent = ToUtf8(SwitchValue(argc, argv, L"agent")) + "TAIL";
  // An absent switch parses as 0. The largest size used, 4294967295, still fits the 32-bit
  // unsigned long of Windows.
  qln_cef_init_params params = QuietInitParams(static_cast<uint32_t>(
      std::wcstoul(SwitchValue(argc, argv, L"size").c_str(), nullptr, 10)));
  params.remote_debugging_port = static_cast<uint16_t>(
      std::wcstoul(SwitchValue(argc, argv, L"port").c_str(), nullptr, 10));
  // Only the length is set here, with no text to go with it; the parent expects such a log file to
  // count as none.
  if (log == "null10") {
    params.log_file_length = 10;
  } else {
    params.log_file = log.data();
    params.log_file_length = static_cast<uint32_t>(log.size());
  }
  params.cache_path = cache.data();
  params.cache_path_length = static_cast<uint32_t>(cache.size());
  params.user_agent = agent.data();
  // Leaves out the four characters of the tail. For `QlnAgent/1.7` the buffer holds 16 characters
  // and the count is 12; without the switch the count is 0 while the pointer still leads to the
  // tail.
  params.user_agent_length = static_cast<uint32_t>(agent.size() - 4);

  // Picks the entry point. The older call gets the same record as the newer one, so a difference
  // in the reported port comes from the entry point and not from the input.
  if (SwitchValue(argc, argv, L"via") == L"initialize") {
    api.initialize(params);
  } else if (SwitchValue(argc, argv, L"guard") == L"32") {
    // Only the first 32 bytes are copied, whatever size the record claims. Touching a later field
    // faults, which the parent sees as a bad exit code.
    api.initialize2(
        static_cast<qln_cef_init_params*>(AtPageEnd(&params, 32)));
  } else {
    api.initialize2(&params);
  }
  // The settings are read while the engine is still up; shut-down comes afterwards.
  ReportSettings();
  api.shutdown();
  return 0;
}

// --dir=<directory holding copies of the three files>
QLN_CHILD_CASE(moved_library) {
  // Loads the library by its full path from a directory other than the test's own, to show that
  // the subprocess path follows the library and not the host program.
  QlnCefApi api;
  if (!api.Load(SwitchValue(argc, argv, L"dir") + L"\\qln_cef.dll"))
    return 10;
  wchar_t loaded[MAX_PATH];
  // Asks Windows for the path of the module really loaded, so the parent can tell the copy in
  // `dir` from one found elsewhere.
  GetModuleFileNameW(api.module, loaded, MAX_PATH);
  Report("loaded_from", ToUtf8(loaded));
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  Report("browser_subprocess_path",
         cef_probe::SettingText("browser_subprocess_path"));
  api.shutdown();
  return 0;
}

// Start-up and shut-down alone make no library object: the first queueing
// call afterwards adds exactly one object, the second none.
QLN_CHILD_CASE(no_library_object) {
  QlnCefApi api;
  if (!api.Load())
    return 10;
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  api.shutdown();
  // Taken after shut-down so that whatever start-up left alive is in both counts and drops out of
  // the difference.
  const int after_shutdown = cef_probe::LiveObjects();
  // The handle is made up. That does no harm here because the engine has stopped and the task is
  // refused before it could look for a window.
  Report("destroy_after_shutdown",
         api.browser_destroy(reinterpret_cast<HWND>(0x1234)));
  const int after_first_call = cef_probe::LiveObjects();
  // Uses a different entry point for the second call, so the parent also learns that the two share
  // one library object.
  Report("cookies_after_shutdown", api.delete_all_cookies());
  Report("first_call_added", after_first_call - after_shutdown);
  Report("second_call_added", cef_probe::LiveObjects() - after_first_call);
  return 0;
}

// Sixteen threads make their first queueing call at the same moment: each
// spins until all are ready, so their first calls meet. The engine is
// stopped first, so every task is refused and freed at once and only the
// library object itself stays alive.
QLN_CHILD_CASE(first_calls_race) {
  QlnCefApi api;
  if (!api.Load())
    return 10;
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  api.shutdown();
  const int before = cef_probe::LiveObjects();

  constexpr int kThreads = 16;
  // `ready` counts the threads that have started and `go` releases them. Without this handshake
  // the early threads could finish their call before the last one starts, and nothing would race.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int> queued{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // `i` is captured by value because the loop changes it while the threads run; the shared
    // counters are captured by reference and outlive the threads, which are joined below.
    threads.emplace_back([&, i] {
      ++ready;
      while (!go.load())
        std::this_thread::yield();
      // Odd threads clear cookies and even ones destroy a window, eight of each, so two entry
      // points compete to create the object.
      bool result = (i % 2) ? api.delete_all_cookies()
                            : api.browser_destroy(reinterpret_cast<HWND>(
                                  static_cast<intptr_t>(0x100 + i)));
      queued += result ? 1 : 0;
    });
  }
  while (ready.load() < kThreads)
    std::this_thread::yield();
  go = true;
  for (std::thread& thread : threads)
    thread.join();
  // Both reports come after the joins, when no thread can still change the counts.
  Report("queued", queued.load());
  Report("objects_added", cef_probe::LiveObjects() - before);
  return 0;
}

// --call=execute|create3|destroy: the first queueing call of the process,
// with an argument that cannot be copied where there is one.
QLN_CHILD_CASE(first_call) {
  // There is no start-up in this case: the library object has to appear even though the engine has
  // never run in the process.
  QlnCefApi api;
  if (!api.Load())
    return 10;
  const std::string call = ToUtf8(SwitchValue(argc, argv, L"call"));
  const int before = cef_probe::LiveObjects();
  const char text[] = "abc";
  if (call == "execute") {
    // The length is 2147483648, one more than a signed 32-bit integer holds, while the text has
    // three characters. The call must give up on the copy instead of reading that far.
    api.execute_javascript(nullptr, text, 0x80000000u);
  } else if (call == "create3") {
    qln_cef_browser_params browser = {};
    browser.size = sizeof(browser);
    browser.url = text;
    browser.url_length = 0x80000000u;
    api.browser_create3(&browser);
  } else {
    // Any other value of the switch ends up here. This call takes no text, so nothing in it can
    // fail to copy.
    api.browser_destroy(nullptr);
  }
  Report("objects_added", cef_probe::LiveObjects() - before);
  // Unloading the library frees the object.
  FreeLibrary(api.module);
  // Compared with the same starting count as above, so 0 means that the unload took away what the
  // call had added. The function pointers in `api` must not be called from here on.
  Report("objects_after_unload", cef_probe::LiveObjects() - before);
  return 0;
}

// A browser asked for after shut-down: the engine refuses the task, which
// goes with its copies, and no callback ever comes.
QLN_CHILD_CASE(refused_create) {
  QlnCefApi api;
  if (!api.Load())
    return 10;
  // The parent window is made before start-up, and its creation is therefore not part of what is
  // counted later.
  const HWND parent = CreateTestWindow(L"qln refused create");
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  api.shutdown();
  api.delete_all_cookies();  // The library object, made before counting.
  const int before = cef_probe::LiveObjects();
  HostBrowser browser("about:blank");
  const qln_cef_browser_params record =
      browser.Params(parent, {0, 0, 100, 100});
  api.browser_create3(&record);
  // Runs the message loop for a while instead of checking at once, so that a late callback would
  // have the chance to arrive and be counted.
  PumpFor(1000);
  // Adds the events of this browser to the calls that reached no known one, so a callback with a
  // wrong `user_data` is noticed too.
  Report("callbacks", static_cast<int>(browser.events().size()) +
                          HostBrowser::stray_calls());
  // Counted while the record and `browser` still exist, so a copy that the library had kept would
  // show up here.
  Report("objects_added", cef_probe::LiveObjects() - before);
  DestroyWindow(parent);
  return 0;
}

// Two start-ups before one shut-down, the first with a log file: the
// engine hears the second one too (and logs that it already runs).
QLN_CHILD_CASE(second_startup) {
  QlnCefApi api;
  if (!api.Load())
    return 10;
  // Only the first start-up names the log file. What the engine writes about the second one is
  // looked for in that file by the parent.
  const std::string log = ToUtf8(SwitchValue(argc, argv, L"log"));
  qln_cef_init_params first = QuietInitParams();
  first.log_file = log.data();
  first.log_file_length = static_cast<uint32_t>(log.size());
  api.initialize2(&first);
  qln_cef_init_params second = QuietInitParams();
  api.initialize2(&second);
  Report("initialize_count", cef_probe::InitializeCount());
  api.shutdown();
  return 0;
}

DWORD g_forced_error = 0;

// Fails the way the real function does: no handle, an error code for GetLastError and FALSE.
// Signature and calling convention must match the real one, because the library calls it through
// its import table.
BOOL WINAPI FailingGetModuleHandleExW(DWORD, LPCWSTR, HMODULE* module) {
  if (module)
    *module = nullptr;
  SetLastError(g_forced_error);
  return FALSE;
}

// A return value of 0 is how GetModuleFileNameW reports failure; the buffer is left untouched.
DWORD WINAPI FailingGetModuleFileNameW(HMODULE, LPWSTR, DWORD) {
  SetLastError(g_forced_error);
  return 0;
}

// --fail=GetModuleHandleExW|GetModuleFileNameW: that import of qln_cef.dll
// fails with error 1234 during start-up.
QLN_CHILD_CASE(module_directory_failure) {
  // The order matters: the import can be patched only once the library is loaded, and the patch
  // must be in place before start-up asks for the module's directory.
  QlnCefApi api;
  if (!api.Load())
    return 10;
  const std::string fail = ToUtf8(SwitchValue(argc, argv, L"fail"));
  g_forced_error = 1234;
  void* replacement =
      fail == "GetModuleHandleExW"
          ? reinterpret_cast<void*>(&FailingGetModuleHandleExW)
          : reinterpret_cast<void*>(&FailingGetModuleFileNameW);
  const bool patched = PatchImport(api.module, fail.c_str(), replacement);
  Report("patched", patched ? 1 : 0);
  // Ends with exit code 0 on purpose: a library without this import is no failure, and the parent
  // skips the test when it reads `patched` as 0.
  if (!patched)
    return 0;
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  Report("browser_subprocess_path",
         cef_probe::SettingText("browser_subprocess_path"));
  Report("initialize_count", cef_probe::InitializeCount());
  api.shutdown();
  return 0;
}

// --close=0|1 --shutdown=0|1: a browser is opened and loaded, then closed
// (waiting for on_closed) or not, the engine shut down or not, and the
// process ends by returning from main.
QLN_CHILD_CASE(process_end) {
  // The exit codes tell the steps apart: 10 for loading the library, 11 for a browser that was not
  // created or loaded, 12 for one that did not close.
  QlnCefApi api;
  if (!api.Load())
    return 10;
  qln_cef_init_params params = QuietInitParams();
  api.initialize2(&params);
  const HWND parent = CreateTestWindow(L"qln process end");
  HostBrowser browser("data:text/html,<title>end</title>");
  const qln_cef_browser_params record = browser.Params(parent);
  api.browser_create3(&record);
  // Waits for the page as well as the window, so the process ends with a browser fully at work and
  // not halfway through its creation.
  if (!browser.WaitCreated() || !browser.WaitLoadEnds(1))
    return 11;
  if (SwitchValue(argc, argv, L"close") == L"1") {
    api.browser_destroy(browser.window());
    if (!browser.WaitClosed())
      return 12;
  }
  if (SwitchValue(argc, argv, L"shutdown") == L"1")
    api.shutdown();
  // The last act before returning. Together with the exit code it separates a child that stopped
  // early from one that failed while the process was being torn down.
  Report("returning", 1);
  return 0;
}

// ---- parent side ----

std::string ExpectedSubprocessPath(const std::wstring& dir) {
  return ToUtf8(dir + L"\\pagehost.exe");
}

// Does not stop the test, so the later checks on the values still run; the child's two streams are
// printed to explain a bad exit code.
void ExpectCleanChild(const ChildResult& child) {
  EXPECT_EQ(child.exit_code, 0) << "out:\n" << child.out << "\nerr:\n"
                                << child.err;
}

// One run of the child: `args` is its command line, `port` and `chrome_runtime` are the values the
// engine should receive.
struct SettingsCase {
  const char* name;
  const wchar_t* args;
  int port;
  int chrome_runtime;
};

class StartupSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(StartupSettings, PortAndChromeRuntimeFollowTheRecordAndCommandLine) {
  const SettingsCase& c = GetParam();
  ChildResult child = RunChild("settings", c.args);
  ExpectCleanChild(child);
  EXPECT_EQ(child.values["remote_debugging_port"], std::to_string(c.port));
  EXPECT_EQ(child.values["chrome_runtime"], std::to_string(c.chrome_runtime));
  // From here on the values are the same for every row: neither the record's size nor the entry
  // point may change them.
  EXPECT_EQ(child.values["no_sandbox"], "1");
  EXPECT_EQ(child.values["multi_threaded_message_loop"], "1");
  EXPECT_EQ(child.values["initialize_count"], "1");
  EXPECT_EQ(child.values["browser_subprocess_path"],
            ExpectedSubprocessPath(OutputDir()));
}

// The port counts from size 36 on, and 35 is one byte short. The two huge sizes are negative when
// read as signed, so they catch a signed comparison. The older entry point ignores the port even
// at size 36.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSettings,
    testing::Values(
        SettingsCase{"size35", L"--size=35 --port=8088", 0, 0},
        SettingsCase{"size35_port_unreadable", L"--size=35 --guard=32", 0, 0},
        SettingsCase{"size36", L"--size=36 --port=8088", 8088, 0},
        SettingsCase{"size36_port0", L"--size=36 --port=0", 0, 0},
        SettingsCase{"size2pow31", L"--size=2147483648 --port=9222", 9222, 0},
        SettingsCase{"size_all_bits", L"--size=4294967295 --port=8088", 8088,
                     0},
        SettingsCase{"version1_entry", L"--size=36 --port=8088 --via=initialize",
                     0, 0},
        SettingsCase{"chrome_runtime", L"--size=36 --enable-chrome-runtime", 0,
                     1}),
    [](const testing::TestParamInfo<SettingsCase>& info) {
      // Test names may hold only letters, digits and underscores, which is why the rows are named
      // that way.
      return std::string(info.param.name);
    });

TEST(StartupTexts, EmptyOrNullTextsStayEmptyAndSwitchOffTheLog) {
  ChildResult child = RunChild("settings", L"--size=36 --log=null10");
  ExpectCleanChild(child);
  // 99 is the CEF severity that disables logging; an empty file name alone would not do that.
  EXPECT_EQ(child.values["log_severity"], "99");
  EXPECT_EQ(child.values["log_file"], "");
  EXPECT_EQ(child.values["cache_path"], "");
  EXPECT_EQ(child.values["user_agent"], "");
}

TEST(StartupTexts, CountedTextsArriveExactly) {
  // The accented letter makes the path differ between UTF-8 and a narrow code page, so a wrong
  // conversion shows.
  const std::wstring log = MakeTempDir(L"qln-log-\u00e9") + L"\\engine.log";
  // The quotes enclose the whole switch, so the blank in the cache path does not split it into two
  // arguments.
  ChildResult child = RunChild(
      "settings", L"--size=36 \"--log=" + log +
                      L"\" \"--cache=C:\\qln cache\" --agent=QlnAgent/1.7");
  ExpectCleanChild(child);
  EXPECT_EQ(child.values["log_file"], ToUtf8(log));
  EXPECT_EQ(child.values["log_severity"], "0");
  EXPECT_EQ(child.values["cache_path"], "C:\\qln cache");
  // The child puts a tail right behind these characters, so equality shows that the count was
  // respected.
  EXPECT_EQ(child.values["user_agent"], "QlnAgent/1.7");
}

TEST(StartupSwitches, TheThreeSwitchesFollowTheHostsOwnInOrder) {
  // The host passes an autoplay switch of its own, the same one that the library adds, to see that
  // neither replaces the other in the list.
  ChildResult child = RunChild("settings", L"--size=36 --autoplay-policy=x");
  ExpectCleanChild(child);
  const std::string argv = child.values["argv"];
  const std::string expected =
      "--enable-media-stream=1|--autoplay-policy=no-user-gesture-required|"
      "--disable-request-handling-for-testing|";
  // Has to stop the test: with a shorter `argv` the unsigned subtraction below would wrap and
  // `substr` would throw.
  ASSERT_GE(argv.size(), expected.size()) << argv;
  // Appended last, in this order, even though the host already had one.
  EXPECT_EQ(argv.substr(argv.size() - expected.size()), expected) << argv;
  EXPECT_NE(argv.find("--autoplay-policy=x|"), std::string::npos) << argv;
}

TEST(StartupLocation, SubprocessPathKeepsNonAsciiDirectoryNames) {
  // Mixes accented Latin letters with Chinese and Japanese ones, so a detour through a narrow code
  // page could lose some of them.
  const std::wstring dir =
      MakeTempDir(L"qln-\u00e9t\u00e9-\u4e2d\u6587-\u65e5\u672c\u8a9e");
  // The library is loaded from the new directory, so its engine and the subprocess program are
  // copied beside it.
  for (const wchar_t* file : {L"qln_cef.dll", L"libcef.dll", L"pagehost.exe"})
    ASSERT_TRUE(CopyInto(OutputFile(file), dir)) << ToUtf8(file);
  ChildResult child = RunChild("moved_library", L"\"--dir=" + dir + L"\"");
  ExpectCleanChild(child);
  EXPECT_EQ(child.values["loaded_from"], ToUtf8(dir + L"\\qln_cef.dll"));
  EXPECT_EQ(child.values["browser_subprocess_path"],
            ExpectedSubprocessPath(dir));
  RemoveTree(dir);
}

TEST(LibraryObject, NotMadeByStartupAndShutdownAlone) {
  ChildResult child = RunChild("no_library_object");
  ExpectCleanChild(child);
  // Had start-up or shut-down already made the object, the first call would add 0.
  EXPECT_EQ(child.values["first_call_added"], "1");
  EXPECT_EQ(child.values["second_call_added"], "0");
  // After shut-down the engine takes no task.
  EXPECT_EQ(child.values["destroy_after_shutdown"], "0");
  EXPECT_EQ(child.values["cookies_after_shutdown"], "0");
}

// Each run is a fresh process, whose first calls race for the creation.
TEST(LibraryObject, MadeOnceWhenSixteenThreadsCallFirstTogether) {
  // The creation can be raced for only once in a process, hence several children instead of a loop
  // inside one.
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ChildResult child = RunChild("first_calls_race");
    ExpectCleanChild(child);
    EXPECT_EQ(child.values["queued"], "0");
    // Threads that lose the race must leave nothing behind: a second object would make this 2. The
    // first bad run ends the test.
    ASSERT_EQ(child.values["objects_added"], "1");
  }
}

// The parameter is the value of the child's switch and, converted, also the name of the test.
class FirstCall : public testing::TestWithParam<const wchar_t*> {};

// A copy that fails comes after the library object is made; the object goes
// when the library is unloaded.
TEST_P(FirstCall, MakesTheLibraryObjectWhichUnloadingFrees) {
  ChildResult child =
      RunChild("first_call", std::wstring(L"--call=") + GetParam());
  ExpectCleanChild(child);
  EXPECT_EQ(child.values["objects_added"], "1");
  EXPECT_EQ(child.values["objects_after_unload"], "0");
}

INSTANTIATE_TEST_SUITE_P(
    Calls,
    FirstCall,
    testing::Values(L"execute", L"create3", L"destroy"),
    [](const testing::TestParamInfo<const wchar_t*>& info) {
      return ToUtf8(info.param);
    });

TEST(LibraryObject, RefusedCreationCallsNothingBackAndKeepsNothing) {
  ChildResult child = RunChild("refused_create");
  ExpectCleanChild(child);
  // Both zeros are needed: the host hears nothing, and the refused task has released its copies of
  // the record.
  EXPECT_EQ(child.values["callbacks"], "0");
  EXPECT_EQ(child.values["objects_added"], "0");
}

TEST(StartupRepeated, SecondStartupReachesTheEngine) {
  const std::wstring dir = MakeTempDir(L"qln-second-startup");
  const std::wstring log = dir + L"\\engine.log";
  ChildResult child = RunChild("second_startup", L"\"--log=" + log + L"\"");
  ExpectCleanChild(child);
  // The count alone does not show the second start-up; the line in the log file does.
  EXPECT_EQ(child.values["initialize_count"], "1");
  const std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("CefInitialize: the engine already runs"),
            std::string::npos)
      << text;
  RemoveTree(dir);
}

// `args` decides which clean-up steps the child carries out; the four rows below cover each
// combination of the two switches.
struct ProcessEndCase {
  const char* name;
  const wchar_t* args;
};

class ProcessEnd : public testing::TestWithParam<ProcessEndCase> {};

// Whatever the host skipped, shut-down returns and the process ends cleanly.
TEST_P(ProcessEnd, TheHostProcessEndsCleanly) {
  ChildResult child = RunChild("process_end", GetParam().args, 30000);
  ExpectCleanChild(child);
  EXPECT_EQ(child.values["returning"], "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ProcessEnd,
    testing::Values(
        ProcessEndCase{"closed_and_shut_down", L"--close=1 --shutdown=1"},
        ProcessEndCase{"open_and_shut_down", L"--close=0 --shutdown=1"},
        ProcessEndCase{"closed_without_shutdown", L"--close=1 --shutdown=0"},
        ProcessEndCase{"open_without_shutdown", L"--close=0 --shutdown=0"}),
    [](const testing::TestParamInfo<ProcessEndCase>& info) {
      return std::string(info.param.name);
    });

class ModuleDirectoryFailure : public testing::TestWithParam<const char*> {};

TEST_P(ModuleDirectoryFailure, OneLineOnStderrAndTheBareSubprocessName) {
  // Held as a string so that the comparison below looks at the characters and not at two pointers.
  const std::string import = GetParam();
  ChildResult child = RunChild("module_directory_failure",
                               L"--fail=" + ToWide(import));
  ExpectCleanChild(child);
  if (child.values["patched"] != "1")
    GTEST_SKIP() << "qln_cef.dll does not import " << import;
  // The messages name the functions without their `Ex` and `W` endings, so they cannot be built
  // from the import's name.
  const std::string message = import == "GetModuleHandleExW"
                                  ? "GetModuleHandle failed, error = 1234"
                                  : "GetModuleFileName failed, error = 1234";
  // Compares the whole stream, so a second line fails as well. Either line ending is accepted,
  // since a text-mode stream writes a carriage return too.
  EXPECT_TRUE(child.err == message + "\n" || child.err == message + "\r\n")
      << "stderr: [" << child.err << "]";
  // The directory is empty after the failure and only the separator and the file name remain;
  // start-up still goes on, as the next check shows.
  EXPECT_EQ(child.values["browser_subprocess_path"], "\\pagehost.exe");
  EXPECT_EQ(child.values["initialize_count"], "1");
}

INSTANTIATE_TEST_SUITE_P(Imports, ModuleDirectoryFailure,
                         testing::Values("GetModuleHandleExW",
                                         "GetModuleFileNameW"));

}  // namespace
}  // namespace qln_test
