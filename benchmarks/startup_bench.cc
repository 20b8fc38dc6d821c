/*
 * Measures engine start-up and shutdown by running this program again as a child process, a fresh
 * one for each sample. The child leaves its figures in a temporary file, which RunOne reads,
 * deletes and adds to the samples. Package and raw runs alternate, and the first failure ends the
 * series, with the samples gathered so far still summarized.
 */
#include "startup_bench.h"

#include <windows.h>

#include <algorithm>

#include "bench_options.h"
#include "message_pump.h"
#include "startup_child.h"

namespace qln_bench {

namespace {

constexpr int kChildTimeoutMs = 120000;

// The process id keeps benchmarks running side by side apart, and the letter separates the two
// kinds of one run: run 3 in process 1234 gives qln_bench_startup_1234_3p.txt for the package and
// ..._3r.txt for the engine.
std::wstring ResultFile(size_t run, StartupKind kind) {
  wchar_t directory[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, directory);
  return std::wstring(directory) + L"qln_bench_startup_" +
         std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(run) +
         (kind == StartupKind::kPackage ? L"p" : L"r") + L".txt";
}

// Runs this program as a start-up child and waits for it, pumping; false
// when it failed or did not end in time (it is then terminated).
bool RunChild(StartupKind kind, const std::wstring& result_file) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The program's path is quoted because it may contain spaces, which would otherwise split it
  // into several arguments.
  std::wstring command_line = L"\"" + std::wstring(program) + L"\" " +
                              StartupChildArguments(kind, result_file);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write to its command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(program, &command_line[0], nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  const bool ended = PumpUntil(
      [&process] {
        // A zero timeout only polls the process, which leaves the waiting to PumpUntil so that
        // this thread's messages keep being handled.
        return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
      },
      kChildTimeoutMs);
  // Starts as a failure, so the run also fails if the exit code cannot be read.
  DWORD exit_code = 1;
  if (ended)
    GetExitCodeProcess(process.hProcess, &exit_code);
  else
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  return ended && exit_code == 0;
}

bool RunOne(size_t run,
            StartupKind kind,
            Samples* initialize,
            Samples* shutdown,
            StartupSeries* series) {
  const std::wstring result_file = ResultFile(run, kind);
  StartupFigures figures;
  const bool ok =
      RunChild(kind, result_file) && ReadStartupFigures(result_file, &figures);
  // Comes after the read and before the check, so a failed run leaves no file behind either.
  DeleteFileW(result_file.c_str());
  if (!ok)
    return false;
  // Counter ticks are 1/frequency s; the child reports microseconds.
  initialize->Add(
      static_cast<int64_t>(figures.initialize_us * CounterFrequency() / 1e6));
  shutdown->Add(
      static_cast<int64_t>(figures.shutdown_us * CounterFrequency() / 1e6));
  // The series keeps the highest count seen in any run, not a sum or an average.
  series->subprocesses_started =
      std::max(series->subprocesses_started, figures.subprocesses_started);
  series->subprocesses_at_shutdown = std::max(series->subprocesses_at_shutdown,
                                              figures.subprocesses_at_shutdown);
  ++series->runs_done;
  return true;
}

}  // namespace

StartupResults MeasureStartups(size_t runs) {
  StartupResults results;
  Samples package_initialize, package_shutdown, raw_initialize, raw_shutdown;
  for (size_t run = 0; run < runs && results.failure.empty(); ++run) {
    // The kinds take turns within each run, so a slow change in the machine's load falls on both.
    // If the package's child fails, the raw one of that run is not started.
    if (!RunOne(run, StartupKind::kPackage, &package_initialize,
                &package_shutdown, &results.package)) {
      results.failure = "a start-up child through the package failed";
    } else if (!RunOne(run, StartupKind::kRaw, &raw_initialize, &raw_shutdown,
                       &results.raw)) {
      results.failure = "a start-up child through the engine failed";
    }
  }
  results.package.initialize = package_initialize.Summarize();
  results.package.shutdown = package_shutdown.Summarize();
  results.raw.initialize = raw_initialize.Summarize();
  results.raw.shutdown = raw_shutdown.Summarize();
  return results;
}

}  // namespace qln_bench
