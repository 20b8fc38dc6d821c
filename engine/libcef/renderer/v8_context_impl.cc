/*
 * Runs script for one document and tracks which contexts are entered. RunScript, Eval and
 * EvalToText go through Evaluate, which leaves one value on the Duktape stack, the result or the
 * error; the caller converts it and then pops it. Around each run the context holds a reference to
 * itself and is entered through ScopedContextEntry, so native code called from script finds it
 * with Current. Script may release its own document, so the heap is checked again after Evaluate
 * before its stack is touched.
 */
#include "libcef/renderer/v8_context_impl.h"

#include <vector>

#include "libcef/common/log.h"
#include "libcef/renderer/script_heap.h"
#include "libcef/renderer/script_safe.h"
#include "libcef/renderer/script_strings.h"
#include "libcef/renderer/v8_exception_impl.h"
#include "libcef/renderer/v8_value_impl.h"

namespace cef_engine {

namespace {

// Entered contexts of the renderer thread, innermost last.
std::vector<CefRefPtr<V8ContextImpl>>& EnteredContexts() {
  // The references keep an entered context alive until its Exit, so the raw pointer from Current
  // holds at least that long.
  static std::vector<CefRefPtr<V8ContextImpl>> contexts;
  return contexts;
}

}  // namespace

std::string ScriptSourceAtLine(const CefString& code, int start_line) {
  // A start_line of 3 puts two line ends in front; 1 or less puts none.
  std::string source(start_line > 1 ? start_line - 1 : 0, '\n');
  source += ToScriptString(code);
  return source;
}

V8ContextImpl::V8ContextImpl(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame)
    : browser_(browser), frame_(frame), heap_(std::make_shared<ScriptHeap>()) {
  heap_->set_context(this);
  duk_context* ctx = heap_->ctx();
  duk_push_global_object(ctx);
  // Each put takes the second copy off the stack, so window and self both become the global object
  // itself and one pop is left to do.
  duk_push_global_object(ctx);
  duk_put_prop_string(ctx, -2, "window");
  duk_push_global_object(ctx);
  duk_put_prop_string(ctx, -2, "self");
  duk_pop(ctx);
}

V8ContextImpl::~V8ContextImpl() {
  // Script values share the heap object and can outlive this context, so the back pointer is
  // cleared first. After ReleaseDocument both calls run a second time here.
  heap_->set_context(nullptr);
  heap_->Destroy();
}

// static
V8ContextImpl* V8ContextImpl::Current() {
  auto& contexts = EnteredContexts();
  return contexts.empty() ? nullptr : contexts.back().get();
}

void V8ContextImpl::ReleaseDocument() {
  // Freeing the heap drops handlers that may hold the last reference to us.
  CefRefPtr<V8ContextImpl> keep(this);
  heap_->set_context(nullptr);
  heap_->Destroy();
  // Also drops whatever the sink has captured; later reports are only logged.
  uncaught_exception_sink_ = nullptr;
}

bool V8ContextImpl::IsValid() {
  // Off the heap's thread a live context counts as invalid too, which keeps the methods that test
  // this away from the Duktape stack.
  return heap_->alive() && heap_->OnHeapThread();
}

CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() {
  if (!IsValid())
    return nullptr;
  duk_push_global_object(heap_->ctx());
  CefRefPtr<CefV8Value> global = V8ValueImpl::FromStack(heap_, -1);
  duk_pop(heap_->ctx());
  return global;
}

bool V8ContextImpl::Enter() {
  if (!IsValid())
    return false;
  EnteredContexts().push_back(this);
  return true;
}

bool V8ContextImpl::Exit() {
  auto& contexts = EnteredContexts();
  // Only the innermost context can leave, so entries must unwind in reverse order. Validity is not
  // tested: a context released while entered can still be popped.
  if (contexts.empty() || contexts.back().get() != this)
    return false;
  contexts.pop_back();
  return true;
}

bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  return that.get() == this;
}

bool V8ContextImpl::Evaluate(const std::string& code,
                             const CefString& script_url) {
  duk_context* ctx = heap_->ctx();
  const std::string file = ToScriptString(script_url);
  duk_push_lstring(ctx, file.data(), file.size());
  // Compiling takes the file name off the stack and leaves a function or a syntax error; the call
  // then replaces the function with its result or the thrown value.
  if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, code.data(),
                                    code.size()) != 0) {
    return false;
  }
  return duk_pcall(ctx, 0) == DUK_EXEC_SUCCESS;
}

bool V8ContextImpl::Eval(const CefString& code,
                         const CefString& script_url,
                         int start_line,
                         CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  retval = nullptr;
  exception = nullptr;
  if (!IsValid())
    return false;
  CefRefPtr<V8ContextImpl> keep(this);
  ScopedContextEntry entry(this);
  const std::string source = ScriptSourceAtLine(code, start_line);
  const bool ok = Evaluate(source, script_url);
  // False with both outputs null: the script ran, but its heap went away and took the result
  // along.
  if (!heap_->alive())
    return false;
  // The padded source goes along with the error, since its line numbers count the added line ends.
  if (ok)
    retval = V8ValueImpl::FromStack(heap_, -1);
  else
    exception =
        V8ExceptionImpl::FromError(heap_->ctx(), -1, source, script_url);
  duk_pop(heap_->ctx());
  return ok;
}

bool V8ContextImpl::RunScript(const CefString& code,
                              const CefString& script_url,
                              int start_line) {
  if (!IsValid())
    return false;
  CefRefPtr<V8ContextImpl> keep(this);
  ScopedContextEntry entry(this);
  const std::string source = ScriptSourceAtLine(code, start_line);
  const bool ok = Evaluate(source, script_url);
  if (!heap_->alive())
    return false;
  if (!ok)
    ReportUncaught(source, script_url);
  duk_pop(heap_->ctx());
  return ok;
}

void V8ContextImpl::CallFunction(CefRefPtr<CefV8Value> function,
                                 const CefV8ValueList& arguments) {
  if (!function || !IsValid())
    return;
  CefRefPtr<V8ContextImpl> keep(this);
  ScopedContextEntry entry(this);
  // A throw does not surface here: ExecuteFunction stores it on the function value, where it is
  // picked up next.
  function->ExecuteFunction(nullptr, arguments);
  if (CefRefPtr<CefV8Exception> exception = function->GetException())
    Report(exception);
}

std::string V8ContextImpl::EvalToText(const CefString& code) {
  if (!IsValid())
    return "<no context>";
  CefRefPtr<V8ContextImpl> keep(this);
  ScopedContextEntry entry(this);
  // The outcome is ignored because result and error are turned into text alike; nothing reaches
  // the log or the sink.
  Evaluate(ToScriptString(code), CefString("eval"));
  if (!heap_->alive())
    return "<no context>";
  const std::string text = SafeToString(heap_->ctx(), -1);
  duk_pop(heap_->ctx());
  const CefString wide = FromScriptString(text.data(), text.size());
  return wide.ToString();
}

void V8ContextImpl::ReportUncaught(const std::string& code,
                                   const CefString& script_url) {
  Report(V8ExceptionImpl::FromError(heap_->ctx(), -1, code, script_url));
}

void V8ContextImpl::Report(CefRefPtr<CefV8Exception> exception) {
  EngineLog(LOGSEVERITY_ERROR,
            "script: " + exception->GetMessage().ToString() +
                ", source: " + exception->GetScriptResourceName().ToString() +
                " (" + std::to_string(exception->GetLineNumber()) + ")");
  if (uncaught_exception_sink_)
    uncaught_exception_sink_(exception);
}

ScopedContextEntry::ScopedContextEntry(V8ContextImpl* context) {
  // entered_ is set only when Enter succeeded here, so the destructor never pops an entry made by
  // someone else.
  if (context && context != V8ContextImpl::Current() && context->Enter())
    entered_ = context;
}

ScopedContextEntry::~ScopedContextEntry() {
  if (entered_)
    entered_->Exit();
}

}  // namespace cef_engine

// static
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return cef_engine::V8ContextImpl::Current();
}

// static
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  // Same answer as GetCurrentContext: both give the innermost entered context.
  return cef_engine::V8ContextImpl::Current();
}

// static
bool CefV8Context::InContext() {
  return cef_engine::V8ContextImpl::Current() != nullptr;
}
