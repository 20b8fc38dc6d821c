// The host process's own footprint, read before and after many browsers.
#ifndef QLN_BENCHMARKS_PROCESS_MEMORY_H_
#define QLN_BENCHMARKS_PROCESS_MEMORY_H_

#include <cstdint>

namespace qln_bench {

struct ProcessFootprint {
  int64_t private_bytes = 0;  // PrivateUsage of GetProcessMemoryInfo.
  // 0 where the platform does not count them (Wine 8 does not).
  int64_t handles = 0;       // Kernel handles the process holds.
  int64_t user_objects = 0;  // Windows and other USER objects.
  int live_objects = 0;      // The engine probe's reference-counted objects.
};

ProcessFootprint ReadFootprint();

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_PROCESS_MEMORY_H_
