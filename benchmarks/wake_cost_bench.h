// What waking another thread costs on this platform: the engine's task loop
// signals an event for every task posted to it.
#ifndef QLN_BENCHMARKS_WAKE_COST_BENCH_H_
#define QLN_BENCHMARKS_WAKE_COST_BENCH_H_

#include <cstddef>

#include "bench_clock.h"

namespace qln_bench {

// SetEvent on an auto-reset event nobody waits for, `calls` times.
Summary MeasureEventSignal(size_t calls);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_WAKE_COST_BENCH_H_
