// The small page every benchmark browser shows, and the scripts that drive
// its query loop.
#ifndef QLN_BENCHMARKS_BENCH_PAGE_H_
#define QLN_BENCHMARKS_BENCH_PAGE_H_

#include <cstddef>
#include <string>

namespace qln_bench {

// A data: address of the page. The page keeps `window.benchText` (a text of
// the size last asked for) and runs chains of queries on request.
std::string BenchPageUrl();

// Makes the page's text `size` bytes of ASCII and then sends `count` queries
// with it, each from the success function of the one before.
std::string QueryChainScript(size_t count, size_t size);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_BENCH_PAGE_H_
