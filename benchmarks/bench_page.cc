/*
 * Builds the benchmark page as a self-contained data: URL, and the script calls that start its
 * query loop. A chain stops at its first failure, because only onSuccess sends the next query.
 */
#include "bench_page.h"

#include "include/cef_parser.h"

namespace qln_bench {

namespace {

// benchMakeText doubles a 16-letter text until it is long enough and then cuts it: for size 20 it
// grows from 16 to 32 and keeps 20.
constexpr char kPage[] = R"(<html><head><title>qln benchmark</title><script>
window.benchText = '';
window.benchFailures = 0;
function benchMakeText(size) {
  var text = 'abcdefghijklmnop';
  while (text.length < size) text = text + text;
  return text.substring(0, size);
}
function benchQueryChain(count, size) {
  window.benchText = benchMakeText(size);
  var left = count;
  function next() {
    if (left <= 0) return;
    left = left - 1;
    window.cefQuery({request: window.benchText,
                     onSuccess: function(answer) { next(); },
                     onFailure: function(code, message) {
                       window.benchFailures = window.benchFailures + 1;
                     }});
  }
  next();
}
</script></head><body>qln benchmark page</body></html>)";

}  // namespace

std::string BenchPageUrl() {
  const std::string page = kPage;
  // Base64 spares the page's quotes, spaces and angle brackets any URL escaping.
  return "data:text/html;base64," +
         CefBase64Encode(page.data(), page.size()).ToString();
}

std::string QueryChainScript(size_t count, size_t size) {
  return "benchQueryChain(" + std::to_string(count) + ", " +
         std::to_string(size) + ");";
}

}  // namespace qln_bench
