/*
 * Builds the exception object from a thrown value while that value is still on the Duktape stack.
 * FromError reads text, line and file through the Safe helpers and copies them, so the object no
 * longer depends on the heap; popping the value is left to the caller.
 */
#include "libcef/renderer/v8_exception_impl.h"

#include "libcef/renderer/script_safe.h"
#include "libcef/renderer/script_strings.h"

namespace cef_engine {

namespace {

CefString Text(const std::string& cesu8) {
  return FromScriptString(cesu8.data(), cesu8.size());
}

std::string LineOf(const std::string& code, int line) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) {
    start = code.find('\n', start);
    if (start == std::string::npos)
      return std::string();
    ++start;
  }
  const size_t end = code.find('\n', start);
  return code.substr(start, end == std::string::npos ? end : end - start);
}

}  // namespace

V8ExceptionImpl::V8ExceptionImpl(const CefString& message,
                                 const CefString& source_line,
                                 const CefString& resource_name,
                                 int line)
    : message_(message),
      source_line_(source_line),
      resource_name_(resource_name),
      line_(line) {}

// static
CefRefPtr<V8ExceptionImpl> V8ExceptionImpl::FromError(
    duk_context* ctx,
    duk_idx_t index,
    const std::string& code,
    const CefString& resource_name) {
  // Made absolute, because a negative index would shift if a helper pushes values of its own.
  index = duk_normalize_index(ctx, index);
  const std::string message = "Uncaught " + SafeToString(ctx, index);
  const int line = SafePropInt(ctx, index, "lineNumber", 0);
  const std::string file = SafePropString(ctx, index, "fileName", "");
  return new V8ExceptionImpl(Text(message), Text(LineOf(code, line)),
                             file.empty() ? resource_name : Text(file), line);
}

}  // namespace cef_engine
