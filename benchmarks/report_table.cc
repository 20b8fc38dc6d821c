/*
 * Formats the collected rows as a fixed-width table on stdout, then lists what each engine figure
 * measured, then the notes. Rows appear in the order they were added.
 */
#include "report_table.h"

#include <cstdio>

namespace qln_bench {

namespace {

// An engine figure of 0, as from an empty summary, gives 0 instead of a division by zero.
double Ratio(double package, double engine) {
  return engine > 0 ? package / engine : 0;
}

// "met", "MISSED", or nothing without a target; judged on the median.
std::string Verdict(const ComparisonRow& row) {
  // Checked before the target, so an incomplete row says so even when it has none.
  if (!row.complete)
    return "INCOMPLETE";
  if (row.target_ratio <= 0)
    return "";
  // The limit itself counts as met: medians of 150 and 100 us give 1.5, which meets a target of
  // 1.5.
  const double ratio = Ratio(row.package.median_us, row.engine.median_us);
  char text[48];
  std::snprintf(text, sizeof(text), "<=%.1fx %s", row.target_ratio,
                ratio <= row.target_ratio ? "met" : "MISSED");
  return text;
}

void PrintRow(const ComparisonRow& row) {
  // Summaries are in microseconds, so 2500 us prints as 2.50 ms. The ratios need no scaling, as it
  // would cancel out.
  const double scale = row.milliseconds ? 1e-3 : 1.0;
  std::printf(
      "%-48s %7zu %3s %10.2f %10.2f %10.2f %10.2f %6.2f %6.2f  %s\n",
      row.figure.c_str(), row.package.count, row.milliseconds ? "ms" : "us",
      row.package.median_us * scale, row.package.p99_us * scale,
      row.engine.median_us * scale, row.engine.p99_us * scale,
      Ratio(row.package.median_us, row.engine.median_us),
      Ratio(row.package.p99_us, row.engine.p99_us), Verdict(row).c_str());
}

}  // namespace

void ReportTable::Print() const {
  std::printf("\n%-48s %7s %3s %10s %10s %10s %10s %6s %6s  %s\n", "figure",
              "n", "", "pkg med", "pkg p99", "eng med", "eng p99", "x med",
              "x p99", "target");
  for (const ComparisonRow& row : rows_)
    PrintRow(row);
  std::printf(
      "\npkg: through qln_cef.dll; eng: the engine primitive it wraps; "
      "x: pkg / eng; targets are judged on the median\n");
  std::printf("\nengine column:\n");
  for (const ComparisonRow& row : rows_)
    std::printf("  %-46s %s\n", row.figure.c_str(), row.primitive.c_str());
  if (!notes_.empty())
    std::printf("\n");
  for (const std::string& note : notes_)
    std::printf("%s\n", note.c_str());
  std::fflush(stdout);
}

}  // namespace qln_bench
