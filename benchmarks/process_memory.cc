#include "process_memory.h"

#include <windows.h>

#include <psapi.h>

#include "include/test/cef_test_probe.h"

namespace qln_bench {

ProcessFootprint ReadFootprint() {
  ProcessFootprint footprint;
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(
          GetCurrentProcess(),
          reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
          sizeof(counters))) {
    // The process's private commit. Windows gives it in both fields; Wine 8
    // fills only PagefileUsage (its anonymous resident and swapped pages).
    footprint.private_bytes = static_cast<int64_t>(
        counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage);
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles))
    footprint.handles = handles;
  footprint.user_objects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  footprint.live_objects = cef_probe::LiveObjects();
  return footprint;
}

}  // namespace qln_bench
