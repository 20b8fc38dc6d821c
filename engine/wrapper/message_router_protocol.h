// What the two halves of the message router say to each other. Both halves
// name their messages after their configuration's function names + "Msg".
//
// renderer -> browser, query message:  [context_id, request_id, request,
//                                       persistent]
// browser -> renderer, query message:  [context_id, request_id, true,
//                                       response] or
//                                      [context_id, request_id, false,
//                                       error_code, error_message]
// renderer -> browser, cancel message: [context_id, request_id]; the request
//                                      id kAllRequests cancels every query
//                                      of the context.
#ifndef CEF_WRAPPER_MESSAGE_ROUTER_PROTOCOL_H_
#define CEF_WRAPPER_MESSAGE_ROUTER_PROTOCOL_H_

#include <functional>
#include <string>
#include <utility>

#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"

namespace message_router {

constexpr int kAllRequests = -1;
constexpr int kCanceledErrorCode = -1;
constexpr char kCanceledErrorMessage[] = "The query has been canceled";
constexpr char kUnhandledErrorMessage[] = "The query was not handled";

inline std::string QueryMessageName(const CefMessageRouterConfig& config) {
  return config.js_query_function.ToString() + "Msg";
}

inline std::string CancelMessageName(const CefMessageRouterConfig& config) {
  return config.js_cancel_function.ToString() + "Msg";
}

// Runs a function on an engine thread.
class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> function)
      : function_(std::move(function)) {}
  FunctionTask(const FunctionTask&) = delete;
  FunctionTask& operator=(const FunctionTask&) = delete;

  void Execute() override { function_(); }

 private:
  const std::function<void()> function_;

  IMPLEMENT_REFCOUNTING(FunctionTask);
};

inline bool PostFunction(CefThreadId thread, std::function<void()> function) {
  return CefPostTask(thread, new FunctionTask(std::move(function)));
}

}  // namespace message_router

#endif  // CEF_WRAPPER_MESSAGE_ROUTER_PROTOCOL_H_
