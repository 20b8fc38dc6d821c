// Some cases need a process of their own (the engine starts once per process,
// the library object is made once per process): the test program runs itself
// again with "--qln-child=<case>" and reads what the child printed.
#ifndef QLN_TESTS_INTEGRATION_CHILD_PROCESS_H_
#define QLN_TESTS_INTEGRATION_CHILD_PROCESS_H_

#include <functional>
#include <map>
#include <string>

namespace qln_test {

struct ChildResult {
  int exit_code = -1;  // -1: did not start, or killed at the timeout.
  std::string out;     // Standard output.
  std::string err;     // Standard error.
  // "key=value" lines of `out`.
  std::map<std::string, std::string> values;
};

// Runs this program as "<exe> --qln-child=<name> <extra_args>" (extra_args
// already quoted), capturing its standard output and error.
ChildResult RunChild(const std::string& name,
                     const std::wstring& extra_args = L"",
                     int timeout_ms = 60000);

// Child cases register themselves by name; main() runs the one named on the
// command line instead of the tests.
using ChildCase = std::function<int(int argc, wchar_t** argv)>;
bool RegisterChildCase(const std::string& name, ChildCase body);
// Returns true and sets `exit_code` when this process is a child run.
bool MaybeRunChild(int* exit_code);

// Prints "key=value" on standard output, flushed at once.
void Report(const std::string& key, const std::string& value);
void Report(const std::string& key, long long value);

}  // namespace qln_test

#define QLN_CHILD_CASE(name)                                             \
  static int name##_child(int argc, wchar_t** argv);                     \
  static const bool name##_registered =                                  \
      ::qln_test::RegisterChildCase(#name, name##_child);                \
  static int name##_child(int argc, wchar_t** argv)

#endif  // QLN_TESTS_INTEGRATION_CHILD_PROCESS_H_
