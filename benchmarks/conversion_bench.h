// The text conversion the package makes for every page query, timed alone:
// the request from the engine's UTF-16 string to the UTF-8 the host gets.
#ifndef QLN_BENCHMARKS_CONVERSION_BENCH_H_
#define QLN_BENCHMARKS_CONVERSION_BENCH_H_

#include <cstddef>

#include "bench_clock.h"

namespace qln_bench {

// CefString::ToString of an ASCII text of `text_bytes`, `calls` times.
Summary MeasureRequestConversion(size_t text_bytes, size_t calls);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_CONVERSION_BENCH_H_
