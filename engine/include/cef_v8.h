/*
 * Declares how native code in a renderer process works with scripts. It obtains a context, enters
 * it, builds values with the static Create functions and attaches them to objects such as
 * GetGlobal() with SetValue(). A function value built around a handler leads script calls back
 * into native code. Script errors come out as exception objects, from Eval() through a reference
 * and otherwise from the value that was used.
 */
#ifndef CEF_INCLUDE_CEF_V8_H_
#define CEF_INCLUDE_CEF_V8_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

// The classes refer to each other in a circle: contexts return values, values take contexts and
// handlers, and handlers take values.
class CefV8Accessor;
class CefV8Exception;
class CefV8Handler;
class CefV8Interceptor;
class CefV8StackTrace;
class CefV8Value;

// The elements are counted pointers, so copying a list adds a reference to each value and does not
// clone it.
typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// The stand-in calls neither; complete so that CreateObject(nullptr, nullptr)
// compiles.
class CefV8Accessor : public virtual CefBaseRefCounted {};
class CefV8Interceptor : public virtual CefBaseRefCounted {};

// A frame's script context; renderer process, TID_RENDERER only.
class CefV8Context : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT CefRefPtr<CefV8Context> GetCurrentContext();
  static CEF_EXPORT CefRefPtr<CefV8Context> GetEnteredContext();
  static CEF_EXPORT bool InContext();

  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Balance each successful Enter() with one Exit(); otherwise the context stays entered for
  // whatever runs next on this thread.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
  // The result tells which output to read: `retval` after true, `exception` after false.
  virtual bool Eval(const CefString& code,
                    const CefString& script_url,
                    int start_line,
                    CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

// The native end of a script function, tied to it by CefV8Value::CreateFunction(). Execute()
// receives the function's name, so one handler can serve several functions by comparing it.
class CefV8Handler : public virtual CefBaseRefCounted {
 public:
  // A non-empty `exception` is thrown into the script.
  virtual bool Execute(const CefString& name,
                       CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

// Describes a script error as text with its place in the source.
class CefV8Exception : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetMessage() = 0;
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  virtual int GetLineNumber() = 0;
};

class CefV8StackTrace : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
};

class CefV8Value : public virtual CefBaseRefCounted {
 public:
  typedef cef_v8_propertyattribute_t PropertyAttribute;

  static CEF_EXPORT CefRefPtr<CefV8Value> CreateUndefined();
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateNull();
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateBool(bool value);
  // The number creators differ in range: 3000000000 fits uint32 but not int32, which ends at
  // 2147483647. Fractions and larger numbers need CreateDouble().
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateInt(int32 value);
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateUInt(uint32 value);
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateDouble(double value);
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // In a context only.
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateObject(
      CefRefPtr<CefV8Accessor> accessor,
      CefRefPtr<CefV8Interceptor> interceptor);
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateArray(int length);
  static CEF_EXPORT CefRefPtr<CefV8Value> CreateFunction(
      const CefString& name,
      CefRefPtr<CefV8Handler> handler);

  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;
  // The typed getters have no way to report a wrong kind, so test with the matching Is method
  // first.
  virtual bool GetBoolValue() = 0;
  virtual int32 GetIntValue() = 0;
  virtual uint32 GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefString GetStringValue() = 0;
  // These three work together: test for an exception after an access or call on this object, read
  // it, then clear it before going on.
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;
  virtual bool HasValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  // In C++ an `|` of two attributes yields an int, so a combination must be cast back to
  // PropertyAttribute.
  virtual bool SetValue(const CefString& key,
                        CefRefPtr<CefV8Value> value,
                        PropertyAttribute attribute) = 0;
  virtual int GetArrayLength() = 0;
  virtual CefString GetFunctionName() = 0;
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  virtual CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) = 0;
  // Names the context to run in, where ExecuteFunction() relies on the one already entered.
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) = 0;
};

#endif  // CEF_INCLUDE_CEF_V8_H_
