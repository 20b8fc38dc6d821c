/*
 * Represents script values to native code. Primitives carry their content themselves and work
 * without a context; objects, arrays and functions hold a key into their heap's stash and work
 * only while that heap is alive and on its own thread. FromStack turns a stack slot into a value
 * and Push does the reverse, and the property and call methods are built on these two. Each method
 * must leave the Duktape stack at the height it found, Push and PushSelfAndKey excepted.
 */
#include "libcef/renderer/v8_value_impl.h"

#include <cmath>
#include <limits>
#include <string>

#include "libcef/renderer/script_heap.h"
#include "libcef/renderer/script_safe.h"
#include "libcef/renderer/script_strings.h"
#include "libcef/renderer/v8_context_impl.h"
#include "libcef/renderer/v8_exception_impl.h"

namespace cef_engine {

namespace {

CefRefPtr<V8ValueImpl> MakePrimitive(V8ValueImpl::Kind kind,
                                     bool flag = false,
                                     double number = 0,
                                     const CefString& text = CefString()) {
  return new V8ValueImpl(kind, flag, number, text);
}

// The isfinite test is needed because infinity equals its own floor.
bool IsIntegral(double number) {
  return std::isfinite(number) && std::floor(number) == number;
}

// The heap of the context script is running in, or null outside one.
std::shared_ptr<ScriptHeap> CurrentHeap() {
  V8ContextImpl* context = V8ContextImpl::Current();
  if (!context || !context->IsValid())
    return nullptr;
  return context->heap();
}

}  // namespace

V8ValueImpl::V8ValueImpl(Kind kind,
                         bool flag,
                         double number,
                         const CefString& text)
    : kind_(kind), flag_(flag), number_(number), text_(text) {}

V8ValueImpl::V8ValueImpl(const std::shared_ptr<ScriptHeap>& heap,
                         int key,
                         bool is_array,
                         bool is_function)
    : kind_(Kind::kObject),
      heap_(heap),
      key_(key),
      is_array_(is_array),
      is_function_(is_function) {}

// Primitives have no heap and so no key to give back. The shared pointer is passed along, so the
// heap object is still there for the call even if this value was its last holder.
V8ValueImpl::~V8ValueImpl() {
  if (heap_)
    ScriptHeap::UnstashSoon(heap_, key_);
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::FromStack(
    const std::shared_ptr<ScriptHeap>& heap,
    duk_idx_t index) {
  duk_context* ctx = heap->ctx();
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
      return MakePrimitive(Kind::kUndefined);
    case DUK_TYPE_NULL:
      return MakePrimitive(Kind::kNull);
    case DUK_TYPE_BOOLEAN:
      return MakePrimitive(Kind::kBool, duk_get_boolean(ctx, index) != 0);
    case DUK_TYPE_NUMBER:
      return MakePrimitive(Kind::kNumber, false, duk_get_number(ctx, index));
    case DUK_TYPE_STRING: {
      duk_size_t length = 0;
      const char* text = duk_get_lstring(ctx, index, &length);
      return MakePrimitive(Kind::kString, false, 0,
                           FromScriptString(text, length));
    }
    // Objects and the remaining Duktape types, such as buffers and pointers, are kept by
    // reference. The stash entry is what keeps them reachable after the caller pops the slot; the
    // slot itself is left in place.
    default: {
      const bool is_array = duk_is_array(ctx, index) != 0;
      const bool is_function = duk_is_function(ctx, index) != 0;
      return new V8ValueImpl(heap, heap->Stash(index), is_array, is_function);
    }
  }
}

// Puts exactly one value on the stack when it returns true and none when it returns false, so
// callers that have already pushed something must restore the top themselves on failure.
bool V8ValueImpl::Push(ScriptHeap* heap) {
  duk_context* ctx = heap->ctx();
  if (!ctx)
    return false;
  switch (kind_) {
    case Kind::kUndefined:
      duk_push_undefined(ctx);
      return true;
    case Kind::kNull:
      duk_push_null(ctx);
      return true;
    case Kind::kBool:
      duk_push_boolean(ctx, flag_);
      return true;
    case Kind::kNumber:
      duk_push_number(ctx, number_);
      return true;
    case Kind::kString: {
      const std::string text = ToScriptString(text_);
      duk_push_lstring(ctx, text.data(), text.size());
      return true;
    }
    case Kind::kObject:
      // A key means something only in the heap that issued it, so an object cannot cross into
      // another context's heap; primitives can.
      if (heap_.get() != heap || !Usable())
        return false;
      heap->PushStashed(key_);
      return true;
  }
  return false;
}

bool V8ValueImpl::Usable() const {
  return heap_ && heap_->alive() && heap_->OnHeapThread();
}

bool V8ValueImpl::IsValid() {
  return kind_ != Kind::kObject || Usable();
}

bool V8ValueImpl::IsInt() {
  // Decided by value, not by how it was created: 3.0 is both Int and UInt, 3000000000 only UInt,
  // -1 only Int, 1.5 neither.
  return kind_ == Kind::kNumber && IsIntegral(number_) &&
         number_ >= std::numeric_limits<int32>::min() &&
         number_ <= std::numeric_limits<int32>::max();
}

bool V8ValueImpl::IsUInt() {
  return kind_ == Kind::kNumber && IsIntegral(number_) && number_ >= 0 &&
         number_ <= std::numeric_limits<uint32>::max();
}

bool V8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  if (!that)
    return false;
  // The cast needs the other value to be a V8ValueImpl as well, as do the casts further down.
  V8ValueImpl* other = static_cast<V8ValueImpl*>(that.get());
  if (other->kind_ != kind_)
    return false;
  switch (kind_) {
    case Kind::kUndefined:
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return flag_ == other->flag_;
    case Kind::kNumber:
      // As with === in script, NaN differs from itself and 0 equals -0.
      return number_ == other->number_;
    case Kind::kString:
      return text_ == other->text_;
    case Kind::kObject:
      break;
  }
  // With one shared heap, testing this side covers both. Two wrappers may hold the same script
  // object, so the objects are compared inside Duktape rather than by key.
  if (heap_ != other->heap_ || !Usable())
    return false;
  duk_context* ctx = heap_->ctx();
  heap_->PushStashed(key_);
  heap_->PushStashed(other->key_);
  const bool same = duk_strict_equals(ctx, -1, -2) != 0;
  duk_pop_2(ctx);
  return same;
}

// Follows script truthiness without touching the heap: 0, NaN, the empty string, undefined and
// null are false, and an object is true even after its heap has gone.
bool V8ValueImpl::GetBoolValue() {
  switch (kind_) {
    case Kind::kBool:
      return flag_;
    case Kind::kNumber:
      return number_ != 0 && !std::isnan(number_);
    case Kind::kString:
      return !text_.empty();
    case Kind::kObject:
      return true;
    default:
      return false;
  }
}

int32 V8ValueImpl::GetIntValue() {
  if (kind_ == Kind::kBool)
    return flag_ ? 1 : 0;
  // Strings are not parsed: "12" gives 0, as do NaN and the infinities.
  if (kind_ != Kind::kNumber || !std::isfinite(number_))
    return 0;
  // ECMAScript ToInt32: modulo 2^32.
  const double wrapped = std::fmod(std::trunc(number_), 4294967296.0);
  // fmod keeps the sign, so negatives are lifted into 0..2^32-1 first, because converting an
  // out-of-range double to an integer is undefined. 4294967301 gives 5, and 3000000000 gives
  // -1294967296.
  const double unsigned_value = wrapped < 0 ? wrapped + 4294967296.0 : wrapped;
  return static_cast<int32>(static_cast<uint32>(unsigned_value));
}

uint32 V8ValueImpl::GetUIntValue() {
  // The same 32 bits read as unsigned: -1 gives 4294967295.
  return static_cast<uint32>(GetIntValue());
}

double V8ValueImpl::GetDoubleValue() {
  if (kind_ == Kind::kBool)
    return flag_ ? 1 : 0;
  return kind_ == Kind::kNumber ? number_ : 0;
}

CefString V8ValueImpl::GetStringValue() {
  // No conversion: a number gives an empty string here, while ToText would spell it out.
  return kind_ == Kind::kString ? text_ : CefString();
}

bool V8ValueImpl::ClearException() {
  exception_ = nullptr;
  return true;
}

// Leaves the object at -2 and the key at -1, the layout the Safe property helpers are called with.
// The caller must have checked Usable, since neither the heap nor the key is tested here.
void V8ValueImpl::PushSelfAndKey(const CefString& key) {
  duk_context* ctx = heap_->ctx();
  heap_->PushStashed(key_);
  const std::string name = ToScriptString(key);
  duk_push_lstring(ctx, name.data(), name.size());
}

bool V8ValueImpl::HasValue(const CefString& key) {
  if (kind_ != Kind::kObject || !Usable())
    return false;
  duk_context* ctx = heap_->ctx();
  PushSelfAndKey(key);
  // The boolean is read only on success. The single pop below relies on the helper leaving one
  // value in place of object and key, whether it succeeds or not.
  const bool has = SafeHasProp(ctx) && duk_get_boolean(ctx, -1);
  duk_pop(ctx);
  return has;
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  if (kind_ != Kind::kObject || !Usable())
    return nullptr;
  duk_context* ctx = heap_->ctx();
  PushSelfAndKey(key);
  CefRefPtr<CefV8Value> value;
  // A failed read leaves value null, so script errors do not reach the caller as exceptions.
  if (SafeGetProp(ctx))
    value = FromStack(heap_, -1);
  duk_pop(ctx);
  return value;
}

bool V8ValueImpl::SetValue(const CefString& key,
                           CefRefPtr<CefV8Value> value,
                           PropertyAttribute attribute) {
  if (kind_ != Kind::kObject || !value || !Usable())
    return false;
  duk_context* ctx = heap_->ctx();
  // The height is remembered because the ways out leave different numbers of entries; on a failed
  // Push the object and key are still there.
  const duk_idx_t top = duk_get_top(ctx);
  PushSelfAndKey(key);
  if (!static_cast<V8ValueImpl*>(value.get())->Push(heap_.get())) {
    duk_set_top(ctx, top);
    return false;
  }
  // The HAVE bits state all three attributes, so a missing WRITABLE, ENUMERABLE or CONFIGURABLE
  // bit means false rather than "leave as it was". READONLY with DONTDELETE, for instance, leaves
  // only ENUMERABLE set.
  duk_uint_t flags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE |
                     DUK_DEFPROP_HAVE_ENUMERABLE |
                     DUK_DEFPROP_HAVE_CONFIGURABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_READONLY))
    flags |= DUK_DEFPROP_WRITABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM))
    flags |= DUK_DEFPROP_ENUMERABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE))
    flags |= DUK_DEFPROP_CONFIGURABLE;
  const bool ok = SafeDefineProp(ctx, flags);
  duk_set_top(ctx, top);
  return ok;
}

// Text of a value as script's String() would give it, when a heap is at hand. An object whose heap
// is gone gives an empty string.
std::string V8ValueImpl::ToText() {
  if (kind_ == Kind::kString)
    return text_.ToString();
  if (kind_ == Kind::kObject && !Usable())
    return std::string();
  // Primitives go through a throwaway push on the current heap when there
  // is one; objects through their own.
  std::shared_ptr<ScriptHeap> heap = heap_ ? heap_ : CurrentHeap();
  // Only primitives get here, since an object always has its own heap. Strings have returned
  // already, so the default case is a number.
  if (!heap) {
    switch (kind_) {
      case Kind::kUndefined:
        return "undefined";
      case Kind::kNull:
        return "null";
      case Kind::kBool:
        return flag_ ? "true" : "false";
      default:
        return std::to_string(number_);
    }
  }
  duk_context* ctx = heap->ctx();
  // The result needs no test: the heap was found usable above, and an object is pushed on its own
  // heap.
  Push(heap.get());
  const std::string text = SafeToString(ctx, -1);
  duk_pop(ctx);
  return FromScriptString(text.data(), text.size()).ToString();
}

bool V8ValueImpl::DefineAccessor(const CefString& key,
                                 CefRefPtr<CefV8Value> getter,
                                 CefRefPtr<CefV8Value> setter) {
  if (kind_ != Kind::kObject || !getter || !setter || !Usable())
    return false;
  duk_context* ctx = heap_->ctx();
  const duk_idx_t top = duk_get_top(ctx);
  PushSelfAndKey(key);
  // The order on the stack is object, key, getter, setter. If one function belongs to another heap
  // the chain stops, nothing is defined, and the top is restored all the same.
  bool ok = static_cast<V8ValueImpl*>(getter.get())->Push(heap_.get()) &&
            static_cast<V8ValueImpl*>(setter.get())->Push(heap_.get()) &&
            SafeDefineAccessor(ctx);
  duk_set_top(ctx, top);
  return ok;
}

int V8ValueImpl::GetArrayLength() {
  // A plain object with a "length" property still gives 0; only real arrays are asked.
  if (!is_array_ || !Usable())
    return 0;
  duk_context* ctx = heap_->ctx();
  heap_->PushStashed(key_);
  const int length = static_cast<int>(duk_get_length(ctx, -1));
  duk_pop(ctx);
  return length;
}

CefString V8ValueImpl::GetFunctionName() {
  if (!is_function_ || !Usable())
    return CefString();
  duk_context* ctx = heap_->ctx();
  heap_->PushStashed(key_);
  CefString name;
  // Functions made by CreateFunction report the name recorded with them; script functions are
  // asked for their "name" property.
  if (const ScriptHeap::NativeFunction* native = heap_->NativeFunctionAt(-1)) {
    name = native->name;
  } else {
    const std::string text = SafePropString(ctx, -1, "name", "");
    name = FromScriptString(text.data(), text.size());
  }
  duk_pop(ctx);
  return name;
}

CefRefPtr<CefV8Handler> V8ValueImpl::GetFunctionHandler() {
  if (!is_function_ || !Usable())
    return nullptr;
  heap_->PushStashed(key_);
  const ScriptHeap::NativeFunction* native = heap_->NativeFunctionAt(-1);
  // The reference is taken before the pop, while the function is still on the stack. Script
  // functions have no native entry and give null.
  CefRefPtr<CefV8Handler> handler = native ? native->handler : nullptr;
  duk_pop(heap_->ctx());
  return handler;
}

// A null result has two meanings: with an exception stored the function threw, without one it was
// not called, because the value is unusable or an argument was null or belongs to another heap.
CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  if (!is_function_ || !Usable())
    return nullptr;
  exception_ = nullptr;
  // A local reference, so that alive() can still be asked after the call, when script may have
  // released the document.
  std::shared_ptr<ScriptHeap> heap = heap_;
  duk_context* ctx = heap->ctx();
  const duk_idx_t top = duk_get_top(ctx);
  heap->PushStashed(key_);
  // duk_pcall_method wants function, this, then the arguments: with two arguments four entries are
  // pushed and 2 is passed as the count. Without an object, this is undefined.
  bool pushed = object
                    ? static_cast<V8ValueImpl*>(object.get())->Push(heap.get())
                    : (duk_push_undefined(ctx), true);
  for (size_t i = 0; pushed && i < arguments.size(); ++i) {
    pushed = arguments[i] &&
             static_cast<V8ValueImpl*>(arguments[i].get())->Push(heap.get());
  }
  if (!pushed) {
    duk_set_top(ctx, top);
    return nullptr;
  }
  CefRefPtr<CefV8Value> result;
  {
    // Enters the function's own context, so handlers it calls see that one as current; a null
    // context is tolerated and enters nothing.
    ScopedContextEntry entry(heap->context());
    if (duk_pcall_method(ctx, static_cast<duk_idx_t>(arguments.size())) ==
        DUK_EXEC_SUCCESS) {
      result = FromStack(heap, -1);
    } else {
      // The caller's to look at, as with a caught exception.
      exception_ =
          V8ExceptionImpl::FromError(ctx, -1, std::string(), CefString());
    }
  }
  // With the heap gone its stack is gone too, so there is no height to restore.
  if (heap->alive())
    duk_set_top(ctx, top);
  return result;
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  if (!context || !context->Enter())
    return nullptr;
  // If the function belongs to another context, ExecuteFunction enters that one on top and leaves
  // it again, so `context` is innermost once more for the Exit below.
  CefRefPtr<CefV8Value> result = ExecuteFunction(object, arguments);
  context->Exit();
  return result;
}

}  // namespace cef_engine

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kUndefined);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kNull);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kBool, value);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) {
  // Int, UInt and Double share one number kind; a double holds every 32-bit integer exactly, so
  // nothing is lost.
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kNumber,
                                   false, value);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kNumber,
                                   false, value);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kNumber,
                                   false, value);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  return cef_engine::MakePrimitive(cef_engine::V8ValueImpl::Kind::kString,
                                   false, 0, value);
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateObject(
    CefRefPtr<CefV8Accessor> accessor,
    CefRefPtr<CefV8Interceptor> interceptor) {
  // Objects need a heap to live in, so this gives null unless a valid context is entered; the
  // primitives above can be made anywhere.
  std::shared_ptr<cef_engine::ScriptHeap> heap = cef_engine::CurrentHeap();
  if (!heap)
    return nullptr;
  duk_push_object(heap->ctx());
  CefRefPtr<CefV8Value> value = cef_engine::V8ValueImpl::FromStack(heap, -1);
  duk_pop(heap->ctx());
  return value;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  std::shared_ptr<cef_engine::ScriptHeap> heap = cef_engine::CurrentHeap();
  if (!heap)
    return nullptr;
  duk_context* ctx = heap->ctx();
  duk_push_array(ctx);
  // Sets only the length and creates no elements: 3 gives an array of length 3 with holes. A
  // negative length counts as 0.
  duk_push_int(ctx, length < 0 ? 0 : length);
  duk_put_prop_string(ctx, -2, "length");
  CefRefPtr<CefV8Value> value = cef_engine::V8ValueImpl::FromStack(heap, -1);
  duk_pop(ctx);
  return value;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  std::shared_ptr<cef_engine::ScriptHeap> heap = cef_engine::CurrentHeap();
  if (!heap || !handler)
    return nullptr;
  heap->PushNativeFunction(name, handler);
  // FromStack stashes the function, so it outlives the pop that follows.
  CefRefPtr<CefV8Value> value = cef_engine::V8ValueImpl::FromStack(heap, -1);
  duk_pop(heap->ctx());
  return value;
}
