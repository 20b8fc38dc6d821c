// The benchmark's command line. With no arguments it measures everything
// with the full counts; --quick makes a short smoke run of the same steps.
#ifndef QLN_BENCHMARKS_BENCH_OPTIONS_H_
#define QLN_BENCHMARKS_BENCH_OPTIONS_H_

#include <cstddef>
#include <string>

#include "startup_child.h"

namespace qln_bench {

struct BenchOptions {
  size_t post_calls = 100000;  // --calls=
  size_t post_batch = 1000;    // --batch=
  size_t round_trips = 2000;   // --round-trips=
  size_t cycles = 1000;        // --cycles=
  size_t raw_cycles = 1000;    // --raw-cycles=
  size_t startups = 5;         // --startups=
  bool valid = true;
  std::string error;

  // Set in a start-up child (--startup-child=package|raw --result=FILE).
  bool startup_child = false;
  StartupKind child_kind = StartupKind::kPackage;
  std::wstring result_file;
};

// This process's own command line.
BenchOptions ParseOptions();

// The arguments that make this program a start-up child.
std::wstring StartupChildArguments(StartupKind kind,
                                   const std::wstring& result_file);

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_BENCH_OPTIONS_H_
