// CefV8Value over Duktape. Primitives are plain copies; objects, arrays and
// functions are entries of their heap's stash, alive while this object is.
#ifndef CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_

#include <memory>
#include <string>

#include "duktape.h"
#include "include/cef_v8.h"

namespace cef_engine {

class ScriptHeap;

class V8ValueImpl : public CefV8Value {
 public:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kObject };

  // A primitive.
  V8ValueImpl(Kind kind, bool flag, double number, const CefString& text);
  // The value at `index` of the heap's stack (objects are stashed).
  static CefRefPtr<V8ValueImpl> FromStack(
      const std::shared_ptr<ScriptHeap>& heap,
      duk_idx_t index);
  ~V8ValueImpl() override;
  V8ValueImpl(const V8ValueImpl&) = delete;
  V8ValueImpl& operator=(const V8ValueImpl&) = delete;

  // Pushes the value; false (nothing pushed) when it is an object of another
  // or a dead heap.
  bool Push(ScriptHeap* heap);
  // String(value) as script would make it, UTF-8.
  std::string ToText();
  // Defines an accessor property with functions of the same heap.
  bool DefineAccessor(const CefString& key,
                      CefRefPtr<CefV8Value> getter,
                      CefRefPtr<CefV8Value> setter);

  // CefV8Value:
  bool IsValid() override;
  bool IsUndefined() override { return kind_ == Kind::kUndefined; }
  bool IsNull() override { return kind_ == Kind::kNull; }
  bool IsBool() override { return kind_ == Kind::kBool; }
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override { return kind_ == Kind::kNumber; }
  bool IsString() override { return kind_ == Kind::kString; }
  bool IsObject() override { return kind_ == Kind::kObject; }
  bool IsArray() override { return is_array_; }
  bool IsFunction() override { return is_function_; }
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override;
  int32 GetIntValue() override;
  uint32 GetUIntValue() override;
  double GetDoubleValue() override;
  CefString GetStringValue() override;
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override;
  bool HasValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  bool SetValue(const CefString& key,
                CefRefPtr<CefV8Value> value,
                PropertyAttribute attribute) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;

 private:
  // An object stashed under `key` in `heap`.
  V8ValueImpl(const std::shared_ptr<ScriptHeap>& heap,
              int key,
              bool is_array,
              bool is_function);

  // True for an object whose heap is alive and this is its thread.
  bool Usable() const;
  // Pushes the object and the key; the caller runs a safe operation.
  void PushSelfAndKey(const CefString& key);

  const Kind kind_;
  const bool flag_ = false;
  const double number_ = 0;
  const CefString text_;
  const std::shared_ptr<ScriptHeap> heap_;
  const int key_ = 0;
  const bool is_array_ = false;
  const bool is_function_ = false;
  CefRefPtr<CefV8Exception> exception_;

  IMPLEMENT_REFCOUNTING(V8ValueImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_RENDERER_V8_VALUE_IMPL_H_
