/*
 * Turns the process's command line into one BenchOptions, reading the arguments from left to right
 * so that a later switch overrides an earlier one. A bad argument clears `valid` and sets `error`,
 * but parsing goes on, so the caller must check `valid` before using the rest.
 * StartupChildArguments writes the same switches that ParseOptions reads, which keeps the two ends
 * of a child launch in step.
 */
#include "bench_options.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace qln_bench {

namespace {

constexpr wchar_t kChildSwitch[] = L"--startup-child=";
constexpr wchar_t kResultSwitch[] = L"--result=";

std::vector<std::wstring> Arguments() {
  int count = 0;
  // CommandLineToArgvW returns one block that LocalFree releases. A null result leaves the list
  // empty, and the loop starts at 1 to skip the program's name.
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  std::vector<std::wstring> arguments;
  for (int i = 1; argv && i < count; ++i)
    arguments.push_back(argv.get()[i]);
  return arguments;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// "--name=N" into `value`; true when `argument` is that switch.
bool ReadCount(const std::wstring& argument,
               const std::wstring& name,
               size_t* value,
               BenchOptions* options) {
  if (!StartsWith(argument, name))
    return false;
  wchar_t* end = nullptr;
  const unsigned long parsed =
      std::wcstoul(argument.c_str() + name.size(), &end, 10);
  // Rejects "--calls=" (no digits, so 0), "--calls=0" and "--calls=12x" (parsing stops at the x).
  if (!end || *end != L'\0' || parsed == 0) {
    options->valid = false;
    options->error = "a count must be a positive number";
  }
  *value = parsed;
  // True even for a bad number, so ParseOptions does not replace the error with "unknown
  // argument".
  return true;
}

// Leaves the batch size alone: 10000 calls at the default 1000 make ten timed batches.
void MakeQuick(BenchOptions* options) {
  options->post_calls = 10000;
  options->round_trips = 200;
  options->cycles = 30;
  options->raw_cycles = 30;
  options->startups = 2;
}

}  // namespace

BenchOptions ParseOptions() {
  BenchOptions options;
  for (const std::wstring& argument : Arguments()) {
    if (argument == L"--quick") {
      // Position matters: "--quick --calls=500" keeps 500, while "--calls=500 --quick" ends with
      // 10000.
      MakeQuick(&options);
    } else if (StartsWith(argument, kChildSwitch)) {
      options.startup_child = true;
      const std::wstring kind = argument.substr(wcslen(kChildSwitch));
      options.child_kind =
          kind == L"raw" ? StartupKind::kRaw : StartupKind::kPackage;
    } else if (StartsWith(argument, kResultSwitch)) {
      options.result_file = argument.substr(wcslen(kResultSwitch));
    } else if (!ReadCount(argument, L"--calls=", &options.post_calls,
                          &options) &&
               !ReadCount(argument, L"--batch=", &options.post_batch,
                          &options) &&
               !ReadCount(argument, L"--round-trips=", &options.round_trips,
                          &options) &&
               !ReadCount(argument, L"--cycles=", &options.cycles, &options) &&
               !ReadCount(argument, L"--raw-cycles=", &options.raw_cycles,
                          &options) &&
               !ReadCount(argument, L"--startups=", &options.startups,
                          &options)) {
      options.valid = false;
      options.error = "unknown argument";
    }
  }
  return options;
}

std::wstring StartupChildArguments(StartupKind kind,
                                   const std::wstring& result_file) {
  // The quotes keep a result path with spaces together as one argument.
  return std::wstring(kChildSwitch) +
         (kind == StartupKind::kRaw ? L"raw" : L"package") + L" \"" +
         kResultSwitch + result_file + L"\"";
}

}  // namespace qln_bench
