// The table the benchmark prints: each figure of the package beside the
// engine primitive it wraps, with the ratio of the two.
#ifndef QLN_BENCHMARKS_REPORT_TABLE_H_
#define QLN_BENCHMARKS_REPORT_TABLE_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bench_clock.h"

namespace qln_bench {

struct ComparisonRow {
  std::string figure;
  std::string primitive;  // What the engine column measured.
  Summary package;
  Summary engine;
  bool milliseconds = false;  // Else microseconds.
  double target_ratio = 0;    // 0: no target.
  bool complete = true;       // Every step of the measurement succeeded.
};

class ReportTable {
 public:
  void Add(ComparisonRow row) { rows_.push_back(std::move(row)); }
  // A line of its own under the table.
  void Note(const std::string& line) { notes_.push_back(line); }
  void Print() const;

 private:
  std::vector<ComparisonRow> rows_;
  std::vector<std::string> notes_;
};

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_REPORT_TABLE_H_
