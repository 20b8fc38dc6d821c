// CefV8Context: one frame document's script context, over its own heap.
#ifndef CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_

#include <functional>
#include <memory>
#include <string>

#include "include/cef_v8.h"

namespace cef_engine {

class ScriptHeap;

class V8ContextImpl : public CefV8Context {
 public:
  using UncaughtExceptionSink =
      std::function<void(CefRefPtr<CefV8Exception> exception)>;

  V8ContextImpl(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
  ~V8ContextImpl() override;
  V8ContextImpl(const V8ContextImpl&) = delete;
  V8ContextImpl& operator=(const V8ContextImpl&) = delete;

  // The innermost entered context of this thread, or null.
  static V8ContextImpl* Current();

  const std::shared_ptr<ScriptHeap>& heap() const { return heap_; }
  // The document is gone: its heap is freed, the context stays invalid.
  void ReleaseDocument();
  void set_uncaught_exception_sink(UncaughtExceptionSink sink) {
    uncaught_exception_sink_ = std::move(sink);
  }

  // Runs page script; an exception it does not catch is logged and handed
  // to the sink. Returns false then.
  bool RunScript(const CefString& code,
                 const CefString& script_url,
                 int start_line);
  // Calls a function of this context the way a page event would: as
  // RunScript for exceptions.
  void CallFunction(CefRefPtr<CefV8Value> function,
                    const CefV8ValueList& arguments);
  // String(result of `code`), or String(the exception) when it throws.
  std::string EvalToText(const CefString& code);

  // CefV8Context:
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefFrame> GetFrame() override { return frame_; }
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code,
            const CefString& script_url,
            int start_line,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  // Compiles and runs `code`; leaves the result or the error on the stack.
  bool Evaluate(const std::string& code, const CefString& script_url);
  // The error on the stack top was not caught: logged and handed on.
  void ReportUncaught(const std::string& code, const CefString& script_url);
  void Report(CefRefPtr<CefV8Exception> exception);

  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefFrame> frame_;
  std::shared_ptr<ScriptHeap> heap_;
  UncaughtExceptionSink uncaught_exception_sink_;

  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

// Enters a context for a scope unless it is already the current one.
class ScopedContextEntry {
 public:
  explicit ScopedContextEntry(V8ContextImpl* context);
  ~ScopedContextEntry();
  ScopedContextEntry(const ScopedContextEntry&) = delete;
  ScopedContextEntry& operator=(const ScopedContextEntry&) = delete;

 private:
  CefRefPtr<V8ContextImpl> entered_;
};

// Script source with `start_line - 1` line ends in front, so that Duktape
// counts lines the way the caller does; CESU-8.
std::string ScriptSourceAtLine(const CefString& code, int start_line);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_V8_CONTEXT_IMPL_H_
