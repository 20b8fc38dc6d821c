// Script evaluations the test probe waits for.
#ifndef CEF_LIBCEF_BROWSER_EVAL_REQUESTS_H_
#define CEF_LIBCEF_BROWSER_EVAL_REQUESTS_H_

#include <string>

namespace cef_engine {

// A new request id to wait on.
int BeginEvalRequest();
// Any thread; unknown ids (a waiter that gave up) are ignored.
void CompleteEvalRequest(int request_id, const std::string& result);
// Pumps the calling thread's messages until the result arrives or
// `timeout_ms` passes; the request is forgotten either way.
bool WaitForEvalRequest(int request_id, int timeout_ms, std::string* result);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_EVAL_REQUESTS_H_
