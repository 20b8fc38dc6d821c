// debug_runner.exe: runs one program as a debuggee, the way a Windows debugger
// would, so that out-of-process tests and the demo command can see exactly
// what it writes to the debugger output and drive its windows.
//
// Line protocol. Commands on stdin, one per line; numbers are decimal, window
// handles hex, texts hex-encoded (UTF-16LE for command lines, UTF-8 for
// window texts and debugger output):
//   start <program utf16hex> <command line utf16hex>  -> "started <pid>"
//   find-window <class utf16hex> <timeout_ms>         -> "window <hwnd>"
//       (a visible or hidden top-level window of the debuggee)
//   wait-prop <parent> <name utf16hex> <value> <timeout_ms> -> "window <hwnd>"
//       (a descendant of <parent> whose window property <name> is <value>)
//   children <hwnd>  -> "child <hwnd> <id> <visible 0|1> <class hex> <text
//   hex>"
//                       per direct child, then "end"
//   rect <hwnd>      -> "rect <x> <y> <width> <height>" in the parent's client
//                       coordinates (screen coordinates for a top-level window)
//   screen-rect <hwnd> -> "rect <x> <y> <width> <height>" on the screen
//   watch-close <main> <child> <timeout_ms> -> "closed <order>" once <main> is
//       gone: "main-first" when <main> was seen hidden or gone while <child>
//       still existed, "child-first" when <child> was seen gone while <main>
//       was still visible, else "together" (too quick to tell)
//   text <hwnd>      -> "text <utf8hex>"
//   post <hwnd> <message> <wparam> <lparam>  -> "posted 0|1"
//   move <hwnd> <x> <y> <width> <height>     -> "moved 0|1" (SetWindowPos)
//   top-windows      -> "top <hwnd> <pid> <visible> <class hex> <text hex>"
//                       per top-level window of any process, then "end"
//   wait-exit <timeout_ms>  -> "exit <code>"
//   kill             -> "killed"
// Any wait that runs out answers "timeout"; a bad command "error <what>".
// Asynchronously: "debug <utf8hex>" for each debugger-output text, exactly its
// bytes, and "exited <code>" when the debuggee ends.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_output_mutex;

void WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_output_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Hex(const void* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::wstring WideFromHex(const std::string& hex) {
  const std::string bytes = FromHex(hex);
  std::wstring out(bytes.size() / 2, L'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<wchar_t>(
        static_cast<unsigned char>(bytes[2 * i]) |
        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty())
    return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      &out[0], size, nullptr, nullptr);
  return out;
}

std::string HexUtf8(const std::wstring& text) {
  const std::string utf8 = Utf8(text);
  return Hex(utf8.data(), utf8.size());
}

std::string HandleText(HWND window) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lx",
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}

HWND ParseHandle(const std::string& text) {
  return reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(std::stoul(text, nullptr, 16)));
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[4096];
  const int length = GetWindowTextW(window, buffer, 4096);
  return std::wstring(buffer, length > 0 ? length : 0);
}

std::wstring ClassName(HWND window) {
  wchar_t buffer[256];
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, length > 0 ? length : 0);
}

// Polls `found` every 50 ms until it gives a window or `timeout_ms` passes.
HWND PollForWindow(const std::function<HWND()>& found, int timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    if (HWND window = found())
      return window;
    if (GetTickCount64() >= deadline)
      return nullptr;
    Sleep(50);
  }
}

// The debuggee, and the thread that debugs it: Windows delivers debug events
// only to the thread that started the process.
class Debuggee {
 public:
  Debuggee() = default;
  Debuggee(const Debuggee&) = delete;
  Debuggee& operator=(const Debuggee&) = delete;
  ~Debuggee() {
    Detach();
    if (process_)
      CloseHandle(process_);
    CloseHandle(exited_event_);
  }

  bool Start(const std::wstring& program, const std::wstring& command_line) {
    std::atomic<int> started{0};
    thread_ = std::thread([&] {
      STARTUPINFOW startup = {};
      startup.cb = sizeof(startup);
      PROCESS_INFORMATION info = {};
      std::wstring mutable_line = command_line;
      if (!CreateProcessW(program.c_str(), &mutable_line[0], nullptr, nullptr,
                          FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                          &startup, &info)) {
        started = -1;
        return;
      }
      process_ = info.hProcess;
      pid_ = info.dwProcessId;
      CloseHandle(info.hThread);
      started = 1;
      DebugLoop();
    });
    while (started == 0)
      Sleep(10);
    if (started < 0) {
      thread_.join();
      return false;
    }
    return true;
  }

  DWORD pid() const { return pid_; }

  bool WaitExit(int timeout_ms, DWORD* exit_code) {
    if (WaitForSingleObject(exited_event_, timeout_ms) != WAIT_OBJECT_0)
      return false;
    *exit_code = exit_code_;
    return true;
  }

  void Kill() {
    if (process_)
      TerminateProcess(process_, 1);
  }

  void Detach() {
    if (thread_.joinable())
      thread_.join();
  }

 private:
  void DebugLoop() {
    for (;;) {
      DEBUG_EVENT event = {};
      if (!WaitForDebugEvent(&event, INFINITE))
        return;
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile)
            CloseHandle(event.u.CreateProcessInfo.hFile);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile)
            CloseHandle(event.u.LoadDll.hFile);
          break;
        case OUTPUT_DEBUG_STRING_EVENT:
          ReportDebugString(event.u.DebugString);
          break;
        case EXCEPTION_DEBUG_EVENT:
          // Only the loader's initial breakpoint is ours; everything else
          // goes back to the debuggee's own handlers.
          if (event.u.Exception.ExceptionRecord.ExceptionCode !=
                  EXCEPTION_BREAKPOINT ||
              seen_initial_breakpoint_) {
            status = DBG_EXCEPTION_NOT_HANDLED;
          }
          seen_initial_breakpoint_ = true;
          break;
        case EXIT_PROCESS_DEBUG_EVENT:
          exit_code_ = event.u.ExitProcess.dwExitCode;
          ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
          WriteLine("exited " + std::to_string(static_cast<long>(exit_code_)));
          SetEvent(exited_event_);
          return;
        default:
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
  }

  // The event's length is a 16-bit count, cut short for a text of 64 KiB or
  // more, so the text is read up to its terminator instead.
  void ReportDebugString(const OUTPUT_DEBUG_STRING_INFO& info) {
    const size_t unit = info.fUnicode ? 2 : 1;
    std::string bytes = ReadTerminated(info.lpDebugStringData, unit);
    if (info.fUnicode) {
      std::wstring wide(bytes.size() / 2, L'\0');
      memcpy(&wide[0], bytes.data(), wide.size() * 2);
      bytes = Utf8(wide);
    }
    WriteLine("debug " + Hex(bytes.data(), bytes.size()));
  }

  // Reads page by page, so that a text ending just before unreadable memory
  // is still read whole.
  std::string ReadTerminated(const void* address, size_t unit) {
    constexpr uintptr_t kPageSize = 4096;
    const uintptr_t start = reinterpret_cast<uintptr_t>(address);
    std::string bytes;
    char page[kPageSize];
    for (;;) {
      const uintptr_t at = start + bytes.size();
      SIZE_T read = 0;
      if (!ReadProcessMemory(process_, reinterpret_cast<const void*>(at), page,
                             kPageSize - at % kPageSize, &read) ||
          read == 0) {
        return bytes;
      }
      const size_t scan_from = bytes.size() - bytes.size() % unit;
      bytes.append(page, read);
      for (size_t i = scan_from; i + unit <= bytes.size(); i += unit) {
        if (bytes[i] == '\0' && bytes[i + unit - 1] == '\0') {
          bytes.resize(i);
          return bytes;
        }
      }
    }
  }

  std::thread thread_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HANDLE exited_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD exit_code_ = 0;
  bool seen_initial_breakpoint_ = false;
};

struct TopLevelSearch {
  DWORD pid;
  std::wstring class_name;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && ClassName(window) == search->class_name) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct PropSearch {
  std::wstring name;
  HANDLE value;
  HWND found;
};

BOOL CALLBACK MatchProp(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<PropSearch*>(param);
  if (GetPropW(window, search->name.c_str()) == search->value) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ListChild(HWND window, LPARAM param) {
  if (GetParent(window) != reinterpret_cast<HWND>(param))
    return TRUE;  // Only direct children.
  WriteLine("child " + HandleText(window) + " " +
            std::to_string(GetDlgCtrlID(window)) + " " +
            (IsWindowVisible(window) ? "1" : "0") + " " +
            HexUtf8(ClassName(window)) + " " + HexUtf8(WindowText(window)));
  return TRUE;
}

BOOL CALLBACK ListTopLevel(HWND window, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  WriteLine("top " + HandleText(window) + " " + std::to_string(pid) + " " +
            (IsWindowVisible(window) ? "1" : "0") + " " +
            HexUtf8(ClassName(window)) + " " + HexUtf8(WindowText(window)));
  return TRUE;
}

// Spins without sleeping: the gap between the two windows' ends can be short.
void WatchClose(HWND main, HWND child, int timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  bool child_gone_first = false;
  for (;;) {
    // Read in this order so that each verdict holds for one instant: a child
    // alive after the main window was seen hidden was alive then too.
    const bool main_visible_before = IsWindowVisible(main);
    const bool child_alive = IsWindow(child);
    const bool main_visible_after = IsWindowVisible(main);
    const bool main_alive = IsWindow(main);
    if (child_alive && !main_visible_before) {
      WriteLine("closed main-first");
      return;
    }
    if (!child_alive && main_visible_after)
      child_gone_first = true;
    if (!main_alive)
      break;
    if (GetTickCount64() >= deadline) {
      WriteLine("timeout");
      return;
    }
  }
  WriteLine(child_gone_first ? "closed child-first" : "closed together");
}

void WriteWindowOrTimeout(HWND window) {
  WriteLine(window ? "window " + HandleText(window) : "timeout");
}

void RunCommand(Debuggee& debuggee,
                const std::vector<std::string>& words,
                bool* started) {
  const std::string& command = words[0];
  if (command == "start" && words.size() == 3 && !*started) {
    if (!debuggee.Start(WideFromHex(words[1]), WideFromHex(words[2]))) {
      WriteLine("error start " + std::to_string(GetLastError()));
      return;
    }
    *started = true;
    WriteLine("started " + std::to_string(debuggee.pid()));
  } else if (!*started) {
    WriteLine("error not started");
  } else if (command == "find-window" && words.size() == 3) {
    TopLevelSearch search = {debuggee.pid(), WideFromHex(words[1]), nullptr};
    WriteWindowOrTimeout(PollForWindow(
        [&] {
          search.found = nullptr;
          EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
          return search.found;
        },
        std::stoi(words[2])));
  } else if (command == "wait-prop" && words.size() == 5) {
    const HWND parent = ParseHandle(words[1]);
    PropSearch search = {
        WideFromHex(words[2]),
        reinterpret_cast<HANDLE>(static_cast<INT_PTR>(std::stol(words[3]))),
        nullptr};
    WriteWindowOrTimeout(PollForWindow(
        [&] {
          search.found = nullptr;
          EnumChildWindows(parent, MatchProp,
                           reinterpret_cast<LPARAM>(&search));
          return search.found;
        },
        std::stoi(words[4])));
  } else if (command == "children" && words.size() == 2) {
    const HWND parent = ParseHandle(words[1]);
    EnumChildWindows(parent, ListChild, reinterpret_cast<LPARAM>(parent));
    WriteLine("end");
  } else if (command == "top-windows") {
    EnumWindows(ListTopLevel, 0);
    WriteLine("end");
  } else if ((command == "rect" || command == "screen-rect") &&
             words.size() == 2) {
    const HWND window = ParseHandle(words[1]);
    RECT rect = {};
    if (!GetWindowRect(window, &rect)) {
      WriteLine("error rect");
      return;
    }
    if (command == "rect") {
      MapWindowPoints(HWND_DESKTOP, GetParent(window),
                      reinterpret_cast<POINT*>(&rect), 2);
    }
    WriteLine("rect " + std::to_string(rect.left) + " " +
              std::to_string(rect.top) + " " +
              std::to_string(rect.right - rect.left) + " " +
              std::to_string(rect.bottom - rect.top));
  } else if (command == "watch-close" && words.size() == 4) {
    WatchClose(ParseHandle(words[1]), ParseHandle(words[2]),
               std::stoi(words[3]));
  } else if (command == "text" && words.size() == 2) {
    WriteLine("text " + HexUtf8(WindowText(ParseHandle(words[1]))));
  } else if (command == "post" && words.size() == 5) {
    const BOOL posted = PostMessageW(ParseHandle(words[1]),
                                     static_cast<UINT>(std::stoul(words[2])),
                                     static_cast<WPARAM>(std::stoul(words[3])),
                                     static_cast<LPARAM>(std::stol(words[4])));
    WriteLine(posted ? "posted 1" : "posted 0");
  } else if (command == "move" && words.size() == 6) {
    const BOOL moved =
        SetWindowPos(ParseHandle(words[1]), nullptr, std::stoi(words[2]),
                     std::stoi(words[3]), std::stoi(words[4]),
                     std::stoi(words[5]), SWP_NOZORDER | SWP_NOACTIVATE);
    WriteLine(moved ? "moved 1" : "moved 0");
  } else if (command == "wait-exit" && words.size() == 2) {
    DWORD exit_code = 0;
    if (debuggee.WaitExit(std::stoi(words[1]), &exit_code))
      WriteLine("exit " + std::to_string(static_cast<long>(exit_code)));
    else
      WriteLine("timeout");
  } else if (command == "kill") {
    debuggee.Kill();
    WriteLine("killed");
  } else {
    WriteLine("error unknown command " + command);
  }
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word)
    words.push_back(word);
  return words;
}

}  // namespace

int main() {
  Debuggee debuggee;
  bool started = false;
  // Whole lines however long: a start command carries the page's address.
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty())
      continue;
    try {
      RunCommand(debuggee, words, &started);
    } catch (const std::exception&) {
      WriteLine("error bad arguments");
    }
  }
  // Input closed: the debuggee must not outlive its debugger unnoticed.
  DWORD exit_code = 0;
  if (started && !debuggee.WaitExit(0, &exit_code)) {
    debuggee.Kill();
    debuggee.WaitExit(10000, &exit_code);
  }
  debuggee.Detach();
  return 0;
}
