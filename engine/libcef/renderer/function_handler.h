// A CefV8Handler made from a function, for the engine's own window functions.
#ifndef CEF_LIBCEF_RENDERER_FUNCTION_HANDLER_H_
#define CEF_LIBCEF_RENDERER_FUNCTION_HANDLER_H_

#include <functional>
#include <utility>

#include "include/cef_v8.h"

namespace cef_engine {

class FunctionHandler : public CefV8Handler {
 public:
  // Returns the call's result (null: undefined); a non-empty `exception`
  // is thrown instead.
  using Body =
      std::function<CefRefPtr<CefV8Value>(const CefV8ValueList& arguments,
                                          CefString& exception)>;

  explicit FunctionHandler(Body body) : body_(std::move(body)) {}
  FunctionHandler(const FunctionHandler&) = delete;
  FunctionHandler& operator=(const FunctionHandler&) = delete;

  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    retval = body_(arguments, exception);
    return true;
  }

 private:
  const Body body_;

  IMPLEMENT_REFCOUNTING(FunctionHandler);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_FUNCTION_HANDLER_H_
