// One engine start and stop in a process of its own, so that each is the
// process's first: through the package, or straight through the engine's API
// with the same settings. The figures go to a result file for the parent.
#ifndef QLN_BENCHMARKS_STARTUP_CHILD_H_
#define QLN_BENCHMARKS_STARTUP_CHILD_H_

#include <string>

namespace qln_bench {

enum class StartupKind { kPackage, kRaw };

struct StartupFigures {
  double initialize_us = 0;
  double shutdown_us = 0;
  int subprocesses_started = 0;      // Since start-up.
  int subprocesses_at_shutdown = 0;  // Still running when shut-down began.
  bool browser_cycled = false;       // A browser opened, loaded and closed.
};

// The child's whole work; returns its exit code.
int RunStartupChild(StartupKind kind, const std::wstring& result_file);

bool WriteStartupFigures(const std::wstring& file,
                         const StartupFigures& figures);
bool ReadStartupFigures(const std::wstring& file, StartupFigures* figures);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_STARTUP_CHILD_H_
