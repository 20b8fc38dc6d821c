// cefdemo.exe beside a recording qln_cef.dll (recording_library.cc): the
// records it hands the library, its start address, and its resize command
// before a browser has arrived.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace qln_test {
namespace {

constexpr wchar_t kMainClass[] = L"qln cef hwnd test";
constexpr WPARAM kResizeCommand = 10000;
constexpr char kDefaultAddress[] = "https://meet.jit.si/QuillaneDemoRoom";

// Carried through EnumWindows: the caller fills in the process, the callback fills in the window.
struct FoundWindow {
  DWORD process_id;
  HWND window;
};

BOOL CALLBACK MatchMainWindow(HWND window, LPARAM found_bits) {
  auto* found = reinterpret_cast<FoundWindow*>(found_bits);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  wchar_t class_name[64] = {};
  // Room for 63 characters and the terminator; the wanted name has 17, so a longer name that gets
  // cut still cannot match.
  GetClassNameW(window, class_name, 64);
  // The class alone is not enough, since another copy of the demo may be running on the same
  // desktop.
  if (process_id == found->process_id &&
      std::wstring(class_name) == kMainClass) {
    found->window = window;
    // Ends the enumeration at the first match. EnumWindows then returns FALSE too, so callers look
    // at the window field instead.
    return FALSE;
  }
  return TRUE;
}

// Writes decimal digits: a handle of 0x10 becomes "16". The recorded handles are compared in this
// form.
std::string Hex(const void* pointer) {
  return std::to_string(reinterpret_cast<uintptr_t>(pointer));
}

// One run of a copy of cefdemo.exe beside the recording library.
class DemoRun {
 public:
  // The event is manual-reset and starts unset: once set it stays set, so a wait that begins later
  // still passes. The tick count keeps the names of successive runs apart.
  explicit DemoRun(const std::wstring& tail)
      : dir_(MakeTempDir(L"qln-cefdemo-records")),
        event_name_(L"qln-browser-" + std::to_wstring(GetTickCount64())),
        go_(CreateEventW(nullptr, TRUE, FALSE, event_name_.c_str())) {
    CopyInto(OutputFile(L"cefdemo.exe"), dir_);
    CopyInto(QLN_RECORDING_LIBRARY, dir_);
    record_file_ = dir_ + L"\\record.txt";
    // Set in the test's own environment before the start, because a child created with a null
    // environment block gets a copy of it at that moment.
    SetEnvironmentVariableW(L"QLN_RECORD_FILE", record_file_.c_str());
    SetEnvironmentVariableW(L"QLN_BROWSER_EVENT", event_name_.c_str());
    const std::wstring program = dir_ + L"\\cefdemo.exe";
    // The tail follows the closing quote directly, so it must bring its own leading blank.
    // CreateProcessW may write into this buffer, hence a string that can be changed.
    std::wstring command_line = L"\"" + program + L"\"" + tail;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // If the start fails, process_ keeps its zeros, and the null process handle tells the
    // destructor and WaitExit that there is nothing to wait for.
    if (CreateProcessW(program.c_str(), &command_line[0], nullptr, nullptr,
                       FALSE, 0, nullptr, dir_.c_str(), &startup, &process_)) {
      CloseHandle(process_.hThread);
    }
  }

  ~DemoRun() {
    if (process_.hProcess) {
      TerminateProcess(process_.hProcess, 1);
      // The directory can be removed only after the process has ended, since Windows does not
      // delete the file of a running program.
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hProcess);
    }
    CloseHandle(go_);
    RemoveTree(dir_);
  }

  HWND WaitMainWindow() {
    FoundWindow found = {process_.dwProcessId, nullptr};
    PumpUntil([&] {
      EnumWindows(MatchMainWindow, reinterpret_cast<LPARAM>(&found));
      return found.window != nullptr;
    });
    return found.window;
  }

  // Lets the recording library make and report the browser's window.
  void LetTheBrowserArrive() { SetEvent(go_); }

  // Reads the file anew on each call, as it grows while the demo runs. Lines split at the first
  // '=', so "k=a=b" gives key "k" and value "a=b"; a repeated key keeps its last value, and a line
  // without '=' is skipped.
  std::map<std::string, std::string> Records() {
    std::map<std::string, std::string> records;
    std::istringstream lines(ReadWholeFile(record_file_));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos)
        records[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return records;
  }

  bool WaitRecord(const std::string& key) {
    return PumpUntil([&] { return Records().count(key) > 0; });
  }

  // The exit code, or -1 when the program did not end in time.
  int WaitExit() {
    DWORD code = 0;
    // Each wait has a zero timeout and only asks; PumpUntil does the repeating. The code is
    // fetched after the end, because a running process reports STILL_ACTIVE (259).
    if (!process_.hProcess || !PumpUntil([&] {
          return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        }) ||
        !GetExitCodeProcess(process_.hProcess, &code)) {
      return -1;
    }
    return static_cast<int>(code);
  }

 private:
  const std::wstring dir_;
  const std::wstring event_name_;
  const HANDLE go_;
  std::wstring record_file_;
  PROCESS_INFORMATION process_ = {};
};

TEST(CefdemoRecords, StartupAndBrowserRecordsThenResizeBeforeTheBrowser) {
  // The blank inside the tail is deliberate: the demo has to take the whole tail as one address.
  DemoRun demo(L" http://127.0.0.1:9/start page");
  const HWND main = demo.WaitMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(demo.WaitRecord("browser_url"));
  auto records = demo.Records();
  EXPECT_EQ(records["init_size"], "36");
  EXPECT_EQ(records["init_instance_is_program"], "1");
  EXPECT_EQ(records["remote_debugging_port"], "8088");
  EXPECT_EQ(records["log_file"], "<null>");
  EXPECT_EQ(records["cache_path"], "<null>");
  EXPECT_EQ(records["user_agent"], "<null>");
  EXPECT_EQ(records["browser_size"], "52");
  EXPECT_EQ(records["browser_parent"], Hex(main));
  EXPECT_EQ(records["browser_user_data"], Hex(main));
  EXPECT_EQ(records["browser_url"], "http://127.0.0.1:9/start page");
  EXPECT_EQ(records["browser_callbacks"], "15");

  // The first resize, before any browser: nothing to move, the toggle flips.
  SendMessageW(main, WM_COMMAND, kResizeCommand, 0);
  // SendMessageW returns only after the demo has handled the command, so the first resize is
  // surely over before the browser can arrive.
  demo.LetTheBrowserArrive();
  ASSERT_TRUE(demo.WaitRecord("browser_window"));
  // The record holds the handle as decimal text, and window handles mean the same in every process
  // of the desktop, so it can be used here.
  const HWND browser = reinterpret_cast<HWND>(
      static_cast<uintptr_t>(std::stoull(demo.Records()["browser_window"])));
  SendMessageW(main, WM_COMMAND, kResizeCommand, 0);
  const RECT second = ChildRectInParent(browser);
  // The toggle's second rectangle, from (400, 100) to (1600, 1300): it shows that the first
  // command counted although there was no browser to move.
  EXPECT_EQ(second.left, 400);
  EXPECT_EQ(second.top, 100);
  EXPECT_EQ(second.right - second.left, 1200);
  EXPECT_EQ(second.bottom - second.top, 1200);

  PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(demo.WaitExit(), 0);
  // Read again after the exit, since the earlier copy was taken before the window was closed.
  records = demo.Records();
  EXPECT_EQ(records["destroy"], Hex(browser));
  EXPECT_EQ(records["shutdown"], "1");
}

// Windows hands wWinMain the tail without the blanks after the program name.
TEST(CefdemoRecords, EmptyOrBlankTailOpensTheDefaultAddress) {
  for (const wchar_t* tail : {L"", L"    "}) {
    // Blanks do not show in a failure message, so the length, 0 or 4, tells the two runs apart.
    SCOPED_TRACE("tail of " + std::to_string(std::wstring(tail).size()));
    // Made inside the loop, so each run's process and directory are cleared away before the next
    // one starts.
    DemoRun demo(tail);
    const HWND main = demo.WaitMainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(demo.WaitRecord("browser_url"));
    EXPECT_EQ(demo.Records()["browser_url"], kDefaultAddress);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(demo.WaitExit(), 0);
  }
}

}  // namespace
}  // namespace qln_test
