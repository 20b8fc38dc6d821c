/*
 * Runs one engine start, one browser's life and one engine stop in the calling process, and times
 * only the start and the stop. RunStartupChild makes a host window, passes it to the package or
 * the raw variant and writes the figures it gets back as one line of text, which
 * ReadStartupFigures parses in the same field order. Both variants keep one sequence (initialize,
 * browser cycle, sub-process count, shut-down), so their figures can be compared. A failed browser
 * step leaves browser_cycled false, which shows both in the file and as exit code 1.
 */
#include "startup_child.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "bench_page.h"
#include "include/cef_app.h"
#include "include/test/cef_test_probe.h"
#include "message_pump.h"
#include "package_browser.h"
#include "qln_cef_api.h"
#include "raw_client.h"

namespace qln_bench {

namespace {

constexpr int kStepTimeoutMs = 30000;

using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

// Cuts the module's full path at its last backslash: C:\app\libcef.dll gives C:\app with no
// trailing separator, so the caller adds its own.
std::wstring DirectoryOf(const wchar_t* module_name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(module_name), path, MAX_PATH);
  std::wstring directory = path;
  return directory.substr(0, directory.find_last_of(L'\\'));
}

// Reads the engine's sub-processes just before shut-down.
void CountSubprocesses(StartupFigures* figures) {
  const std::vector<cef_probe::Subprocess> subprocesses =
      cef_probe::Subprocesses();
  // The list still holds processes that have ended, so its size is the number started and the
  // running flag picks out those left.
  figures->subprocesses_started = static_cast<int>(subprocesses.size());
  figures->subprocesses_at_shutdown = 0;
  for (const cef_probe::Subprocess& subprocess : subprocesses)
    figures->subprocesses_at_shutdown += subprocess.running ? 1 : 0;
}

// The settings the package gives the engine when the host names no log
// file, cache or user agent.
CefSettings RawSettings() {
  CefSettings settings;
  settings.no_sandbox = 1;
  // The engine runs its UI thread itself, so this thread needs no CEF message loop and only pumps
  // its own messages while it waits.
  settings.multi_threaded_message_loop = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  // The helper is looked for beside libcef.dll, which need not be the directory of this
  // executable.
  CefString(&settings.browser_subprocess_path) =
      DirectoryOf(L"libcef.dll") + L"\\pagehost.exe";
  return settings;
}

StartupFigures RunPackage(HWND window) {
  StartupFigures figures;
  qln_test::QlnCefApi api;
  // Loading comes before the clock starts and is not part of initialize_us. On failure the figures
  // stay zero and browser_cycled false.
  if (!api.Load())
    return figures;
  const qln_cef_init_params params = qln_test::QuietInitParams();
  int64_t start = Now();
  api.initialize2(&params);
  figures.initialize_us = TicksToMicroseconds(Now() - start);
  PackageBrowser browser;
  // The first step to fail skips the rest, Close included; the count and the timed shut-down still
  // follow.
  figures.browser_cycled =
      browser.Open(api, window, BenchPageUrl(), kStepTimeoutMs) &&
      browser.WaitLoadEnds(1, kStepTimeoutMs) &&
      browser.Close(api, kStepTimeoutMs);
  CountSubprocesses(&figures);
  start = Now();
  api.shutdown();
  figures.shutdown_us = TicksToMicroseconds(Now() - start);
  return figures;
}

StartupFigures RunRaw(HWND window) {
  StartupFigures figures;
  const CefSettings settings = RawSettings();
  int64_t start = Now();
  CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr,
                nullptr);
  figures.initialize_us = TicksToMicroseconds(Now() - start);
  {
    // The inner scope drops this reference before CefShutdown, since CEF wants no object of its
    // own held by then.
    CefRefPtr<RawClient> client(new RawClient());
    figures.browser_cycled =
        client->Open(window, BenchPageUrl(), kStepTimeoutMs) &&
        client->WaitLoadEnds(1, kStepTimeoutMs) &&
        client->Close(kStepTimeoutMs);
  }
  CountSubprocesses(&figures);
  start = Now();
  CefShutdown();
  figures.shutdown_us = TicksToMicroseconds(Now() - start);
  return figures;
}

}  // namespace

int RunStartupChild(StartupKind kind, const std::wstring& result_file) {
  HWND window = CreateHostWindow();
  const StartupFigures figures =
      kind == StartupKind::kPackage ? RunPackage(window) : RunRaw(window);
  DestroyWindow(window);
  // The write comes first in the condition, so a run whose browser failed still leaves its figures
  // behind.
  return WriteStartupFigures(result_file, figures) && figures.browser_cycled
             ? 0
             : 1;
}

bool WriteStartupFigures(const std::wstring& file,
                         const StartupFigures& figures) {
  File out(_wfopen(file.c_str(), L"w"), &std::fclose);
  if (!out)
    return false;
  const int written = std::fprintf(
      out.get(), "%.3f %.3f %d %d %d\n", figures.initialize_us,
      figures.shutdown_us, figures.subprocesses_started,
      figures.subprocesses_at_shutdown, figures.browser_cycled ? 1 : 0);
  // Flushing here brings a write error to light while it can still be returned; the result of the
  // fclose in the deleter is lost.
  return written > 0 && std::fflush(out.get()) == 0;
}

bool ReadStartupFigures(const std::wstring& file, StartupFigures* figures) {
  File in(_wfopen(file.c_str(), L"r"), &std::fclose);
  if (!in)
    return false;
  int cycled = 0;
  const int read =
      std::fscanf(in.get(), "%lf %lf %d %d %d", &figures->initialize_us,
                  &figures->shutdown_us, &figures->subprocesses_started,
                  &figures->subprocesses_at_shutdown, &cycled);
  figures->browser_cycled = cycled != 0;
  // All five fields must parse. A truncated line gives false, though the fields before the break
  // have already been overwritten.
  return read == 5;
}

}  // namespace qln_bench
