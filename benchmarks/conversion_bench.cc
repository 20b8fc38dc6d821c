/*
 * Times CefString::ToString call by call on one prepared string, so building the input stays
 * outside the timed part.
 */
#include "conversion_bench.h"

#include <string>

#include "include/internal/cef_string.h"

namespace qln_bench {

Summary MeasureRequestConversion(size_t text_bytes, size_t calls) {
  const CefString request(std::string(text_bytes, 'x'));
  Samples samples;
  samples.Reserve(calls);
  size_t total_bytes = 0;  // Used, so no call is optimised out.
  for (size_t i = 0; i < calls; ++i) {
    const int64_t start = Now();
    const std::string utf8 = request.ToString();
    samples.Add(Now() - start);
    total_bytes += utf8.size();
  }
  // A wrong total length gives an empty Summary, whose count of 0 tells it from a real result.
  return total_bytes == text_bytes * calls ? samples.Summarize() : Summary();
}

}  // namespace qln_bench
