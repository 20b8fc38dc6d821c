// Many browsers made, loaded and destroyed through the exports: what the
// process holds (handles, threads, windows, sub-processes, memory) stays
// where it was after the first round.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine_environment.h"
#include "include/test/cef_test_probe.h"
#include "test_pages.h"
#include "test_support.h"

namespace qln_test {
namespace {

constexpr int kBrowsersAtOnce = 10;
constexpr int kRounds = 30;

struct Footprint {
  DWORD handles = 0;
  int threads = 0;
  int windows = 0;
  int subprocesses = 0;
  SIZE_T private_bytes = 0;
};

// Wine's GetProcessHandleCount says 0: every handle value is asked instead.
DWORD OwnHandles() {
  DWORD count = 0;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
      ++count;
  }
  return count;
}

int OwnThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more;
       more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId())
      ++count;
  }
  CloseHandle(snapshot);
  return count;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int RunningSubprocesses() {
  int running = 0;
  for (const cef_probe::Subprocess& process : cef_probe::Subprocesses())
    running += process.running ? 1 : 0;
  return running;
}

Footprint Measure(DWORD ui_thread) {
  Footprint footprint;
  footprint.handles = OwnHandles();
  footprint.threads = OwnThreads();
  EnumThreadWindows(ui_thread, CountWindow,
                    reinterpret_cast<LPARAM>(&footprint.windows));
  EnumChildWindows(EngineEnvironment::host_window(), CountWindow,
                   reinterpret_cast<LPARAM>(&footprint.windows));
  footprint.subprocesses = RunningSubprocesses();
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  GetProcessMemoryInfo(GetCurrentProcess(),
                       reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                       sizeof(memory));
  // Wine leaves PrivateUsage 0; PagefileUsage is the same commit charge.
  footprint.private_bytes = memory.PagefileUsage;
  return footprint;
}

// Opens kBrowsersAtOnce browsers, waits for their loads, destroys them all
// and waits until they and their renderers are gone. Returns the engine's UI
// thread.
DWORD Round() {
  const int running_before = RunningSubprocesses();
  std::vector<std::unique_ptr<HostBrowser>> browsers;
  for (int i = 0; i < kBrowsersAtOnce; ++i) {
    browsers.push_back(std::make_unique<HostBrowser>(Pages().Url("/plain")));
    const qln_cef_browser_params params =
        browsers.back()->Params(EngineEnvironment::host_window());
    Api().browser_create3(&params);
  }
  for (auto& browser : browsers) {
    EXPECT_TRUE(browser->WaitCreated());
    EXPECT_TRUE(browser->WaitLoadEnds(1));
  }
  for (auto& browser : browsers)
    EXPECT_TRUE(Api().browser_destroy(browser->window()));
  for (auto& browser : browsers)
    EXPECT_TRUE(browser->WaitClosed());
  EXPECT_TRUE(WaitForBaselineObjects());
  EXPECT_TRUE(PumpUntil(
      [running_before] { return RunningSubprocesses() <= running_before; }));
  return browsers.front()->events().front().thread_id;
}

TEST(BrowserChurn, ThreeHundredBrowsersLeaveNothingBehind) {
  const DWORD ui_thread = Round();
  PumpFor(200);
  const Footprint before = Measure(ui_thread);
  for (int round = 1; round < kRounds && !HasFailure(); ++round)
    Round();
  PumpFor(200);
  const Footprint after = Measure(ui_thread);

  // Slack for what Wine and the runtime keep on their own; a browser that
  // left one handle behind would add hundreds.
  EXPECT_LE(after.handles, before.handles + 16);
  EXPECT_LE(after.threads, before.threads + 2);
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.subprocesses, before.subprocesses);
  EXPECT_LE(after.private_bytes, before.private_bytes + 8 * 1024 * 1024);
  std::printf(
      "handles %lu -> %lu, threads %d -> %d, windows %d -> %d, "
      "sub-processes %d -> %d, private bytes %lu -> %lu\n",
      before.handles, after.handles, before.threads, after.threads,
      before.windows, after.windows, before.subprocesses, after.subprocesses,
      static_cast<unsigned long>(before.private_bytes),
      static_cast<unsigned long>(after.private_bytes));
}

}  // namespace
}  // namespace qln_test
