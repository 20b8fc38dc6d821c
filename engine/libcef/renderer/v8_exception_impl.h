// CefV8Exception: what a thrown script value said, and where.
#ifndef CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_

#include <string>

#include "duktape.h"
#include "include/cef_v8.h"

namespace cef_engine {

class V8ExceptionImpl : public CefV8Exception {
 public:
  V8ExceptionImpl(const CefString& message,
                  const CefString& source_line,
                  const CefString& resource_name,
                  int line);
  V8ExceptionImpl(const V8ExceptionImpl&) = delete;
  V8ExceptionImpl& operator=(const V8ExceptionImpl&) = delete;

  // From the thrown value at `index`: "Uncaught " + String(value), with its
  // fileName and lineNumber when it is an error object; `code` (CESU-8) gives
  // the source line, `resource_name` the file when the error has none.
  static CefRefPtr<V8ExceptionImpl> FromError(duk_context* ctx,
                                              duk_idx_t index,
                                              const std::string& code,
                                              const CefString& resource_name);

  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return source_line_; }
  CefString GetScriptResourceName() override { return resource_name_; }
  int GetLineNumber() override { return line_; }

 private:
  const CefString message_;
  const CefString source_line_;
  const CefString resource_name_;
  const int line_;

  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

// The engine records no stack frames.
class V8StackTraceImpl : public CefV8StackTrace {
 public:
  V8StackTraceImpl() = default;
  V8StackTraceImpl(const V8StackTraceImpl&) = delete;
  V8StackTraceImpl& operator=(const V8StackTraceImpl&) = delete;

  bool IsValid() override { return true; }
  int GetFrameCount() override { return 0; }

 private:
  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_
