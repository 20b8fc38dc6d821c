// CefV8Value and CefV8Context over Duktape: kinds, conversions in and out of
// script, properties, functions both ways, exceptions, and what is left
// once a context is released.
#include <gtest/gtest.h>

#include <string>

#include "engine_thread.h"
#include "include/cef_v8.h"
#include "libcef/renderer/v8_context_impl.h"
#include "live_objects.h"

namespace {

using cef_engine::V8ContextImpl;

// Records its calls; answers with `result`, or throws `exception`.
class RecordingHandler : public CefV8Handler {
 public:
  // Both outputs are assigned on each call, so the fields decide the outcome: with throw_text
  // empty the script receives result, and with text in it the call throws even though retval is
  // still filled. Returning true in both cases marks the call as handled.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    last_name = name.ToString();
    // These references keep the script values alive after the call has returned, so a test can
    // inspect them later. Drop the handler before counting live objects if it has recorded any.
    last_this = object;
    last_arguments = arguments;
    retval = result;
    exception = throw_text;
    return true;
  }

  std::string last_name;
  CefRefPtr<CefV8Value> last_this;
  CefV8ValueList last_arguments;
  CefRefPtr<CefV8Value> result;
  std::string throw_text;

 private:
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

class ScriptValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the context exists, so whatever the context creates counts as surplus until it
    // is freed. thread_ is a member and is already constructed here, so anything it holds is part
    // of the baseline.
    baseline_ = LiveObjects();
    context_ = thread_.Run([] {
      return CefRefPtr<V8ContextImpl>(new V8ContextImpl(nullptr, nullptr));
    });
  }
  void TearDown() override {
    thread_.Run([this] {
      // A test may have released the context itself and left context_ null, as the release test
      // does. Otherwise the document is released first and the reference dropped after it, both on
      // the engine thread.
      if (context_)
        context_->ReleaseDocument();
      context_ = nullptr;
      return 0;
    });
  }

  std::string Eval(const std::string& code) {
    return thread_.Run([&] { return context_->EvalToText(code); });
  }
  // Eval's result and the exception are dropped here, so a script that throws shows up only as a
  // null value. Callers that can't be sure of their script should check the pointer before using
  // it.
  CefRefPtr<CefV8Value> EvalValue(const std::string& code) {
    return thread_.Run([&] {
      CefRefPtr<CefV8Value> value;
      CefRefPtr<CefV8Exception> exception;
      context_->Eval(code, "test.js", 1, value, exception);
      return value;
    });
  }
  // Runs `f` on the engine thread inside the context.
  template <typename F>
  auto InContext(F f) -> decltype(f()) {
    return thread_.Run([&] {
      // The entry lives until f has returned, so f's result is computed while the context is still
      // entered.
      cef_engine::ScopedContextEntry entry(context_.get());
      return f();
    });
  }

  // Declared before context_, so it is destroyed after it: members go in reverse order.
  EngineThread thread_{TID_RENDERER};
  CefRefPtr<V8ContextImpl> context_;
  int baseline_ = 0;
};

TEST_F(ScriptValueTest, NumbersAndPrimitivesReportTheirKinds) {
  // The three flags overlap rather than exclude each other: a value counts as each kind that can
  // hold it exactly.
  struct Case {
    const char* label;
    CefRefPtr<CefV8Value> value;
    bool is_int, is_uint, is_double;
    double number;
  };
  // The Create calls run on the test's own thread with no context entered, which primitives allow.
  // 7 fits int and uint alike; 4e9 and 2^32-1 lie above 2147483647, so they are uint but not int;
  // 1.5 and 2.5 are double alone.
  const Case cases[] = {
      {"CreateInt(-5)", CefV8Value::CreateInt(-5), true, false, true, -5},
      {"CreateUInt(4e9)", CefV8Value::CreateUInt(4000000000u), false, true,
       true, 4e9},
      {"CreateDouble(2.5)", CefV8Value::CreateDouble(2.5), false, false, true,
       2.5},
      {"script 7", EvalValue("7"), true, true, true, 7},
      {"script 2^32-1", EvalValue("4294967295"), false, true, true,
       4294967295.0},
      {"script 1.5", EvalValue("1.5"), false, false, true, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(c.value);
    EXPECT_EQ(c.is_int, c.value->IsInt());
    EXPECT_EQ(c.is_uint, c.value->IsUInt());
    EXPECT_EQ(c.is_double, c.value->IsDouble());
    EXPECT_DOUBLE_EQ(c.number, c.value->GetDoubleValue());
    EXPECT_FALSE(c.value->IsString() || c.value->IsObject() ||
                 c.value->IsBool());
  }
  // These indexes rely on the order of the table above: 0 is CreateInt(-5) and 1 is
  // CreateUInt(4e9).
  EXPECT_EQ(-5, cases[0].value->GetIntValue());
  EXPECT_EQ(4000000000u, cases[1].value->GetUIntValue());

  EXPECT_TRUE(CefV8Value::CreateUndefined()->IsUndefined());
  EXPECT_TRUE(CefV8Value::CreateNull()->IsNull());
  EXPECT_TRUE(CefV8Value::CreateBool(true)->GetBoolValue());
  EXPECT_TRUE(EvalValue("null")->IsNull());
  EXPECT_TRUE(EvalValue("undefined")->IsUndefined());
  EXPECT_TRUE(EvalValue("false")->IsBool());
}

TEST_F(ScriptValueTest, StringsKeepEveryCharacterBothWays) {
  // U+00E4, U+20AC and U+1F600 (a surrogate pair in UTF-16).
  const std::wstring text = L"a\u00e4\u20ac\U0001F600";
  InContext([&] {
    context_->GetGlobal()->SetValue("s", CefV8Value::CreateString(text),
                                    V8_PROPERTY_ATTRIBUTE_NONE);
    return 0;
  });
  // Script counts UTF-16 units: three characters of one unit each, plus two for the surrogate
  // pair, make 5.
  EXPECT_EQ("5", Eval("s.length"));
  // 55357 is 0xD83D and 56832 is 0xDE00, the high and low halves of U+1F600, so the pair arrived
  // in order and unmerged.
  EXPECT_EQ("55357,56832", Eval("s.charCodeAt(3) + ',' + s.charCodeAt(4)"));
  // The doubled backslashes leave the escapes for the script parser, so this second pair is built
  // inside the engine and not by the conversion from C++.
  CefRefPtr<CefV8Value> back = EvalValue("s + '\\ud83d\\ude00'");
  ASSERT_TRUE(back && back->IsString());
  EXPECT_EQ(text + L"\U0001F600", back->GetStringValue().ToWString());
  // Each pair must come out as one four-byte UTF-8 sequence, not as two separately encoded halves.
  EXPECT_EQ(u8"a\u00e4\u20ac\U0001F600\U0001F600",
            back->GetStringValue().ToString());
}

TEST_F(ScriptValueTest, PropertiesHonourTheirAttributes) {
  InContext([&] {
    CefRefPtr<CefV8Value> global = context_->GetGlobal();
    CefRefPtr<CefV8Value> o = CefV8Value::CreateObject(nullptr, nullptr);
    // o is attached to the global before it has any properties. The later SetValue calls still
    // show up in script because both sides refer to one object.
    global->SetValue("o", o, V8_PROPERTY_ATTRIBUTE_NONE);
    o->SetValue("plain", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE);
    o->SetValue("fixed", CefV8Value::CreateInt(2),
                V8_PROPERTY_ATTRIBUTE_READONLY);
    o->SetValue("hidden", CefV8Value::CreateInt(3),
                V8_PROPERTY_ATTRIBUTE_DONTENUM);
    o->SetValue("kept", CefV8Value::CreateInt(4),
                V8_PROPERTY_ATTRIBUTE_DONTDELETE);
    return 0;
  });
  // hidden is absent because of DONTENUM; the others come in the order they were added.
  EXPECT_EQ("plain,fixed,kept", Eval("Object.keys(o).join()"));
  // The script is not in strict mode, so writing to the read-only property is ignored without an
  // exception and the old 2 is read back.
  EXPECT_EQ("2", Eval("o.fixed = 9; o.fixed"));
  EXPECT_EQ("3", Eval("o.hidden"));
  // This really deletes plain, and the HasValue checks in the next block depend on it.
  EXPECT_EQ("false,true", Eval("[delete o.kept, delete o.plain].join()"));

  InContext([&] {
    CefRefPtr<CefV8Value> o = context_->GetGlobal()->GetValue("o");
    EXPECT_TRUE(o->HasValue("kept"));
    EXPECT_FALSE(o->HasValue("plain"));
    // A missing property gives an undefined value, not a null pointer. Null is kept for a failed
    // read, as with the throwing getter below.
    EXPECT_TRUE(o->GetValue("missing")->IsUndefined());
    EXPECT_EQ(4, o->GetValue("kept")->GetIntValue());
    // Two reads of one object are the same object; another one is not.
    EXPECT_TRUE(o->IsSame(context_->GetGlobal()->GetValue("o")));
    EXPECT_FALSE(o->IsSame(CefV8Value::CreateObject(nullptr, nullptr)));
    CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(3);
    EXPECT_TRUE(array->IsArray() && array->IsObject());
    EXPECT_EQ(3, array->GetArrayLength());
    return 0;
  });
  // A getter that throws makes GetValue fail, not the renderer.
  EvalValue("Object.defineProperty(o, 'bad', {get: function() { throw 1; }})");
  InContext([&] {
    EXPECT_FALSE(context_->GetGlobal()->GetValue("o")->GetValue("bad"));
    return 0;
  });
}

TEST_F(ScriptValueTest, NativeFunctionsSeeTheirCallAndAnswerOrThrow) {
  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  InContext([&] {
    handler->result = CefV8Value::CreateString("answer");
    CefRefPtr<CefV8Value> f = CefV8Value::CreateFunction("probe", handler);
    EXPECT_TRUE(f->IsFunction());
    EXPECT_EQ("probe", f->GetFunctionName().ToString());
    EXPECT_EQ(handler.get(), f->GetFunctionHandler().get());
    context_->GetGlobal()->SetValue("probe", f, V8_PROPERTY_ATTRIBUTE_NONE);
    return 0;
  });
  // var at the top level makes target a property of the global, which is how the next block finds
  // it again to compare with the recorded this.
  EXPECT_EQ("answer",
            Eval("var target = {k: 1}; probe.call(target, 1, 'two')"));
  InContext([&] {
    EXPECT_EQ("probe", handler->last_name);
    EXPECT_TRUE(
        handler->last_this->IsSame(context_->GetGlobal()->GetValue("target")));
    EXPECT_EQ(2u, handler->last_arguments.size());
    EXPECT_EQ(1, handler->last_arguments[0]->GetIntValue());
    EXPECT_EQ("two", handler->last_arguments[1]->GetStringValue().ToString());
    return 0;
  });
  // result still holds "answer" from the first call, so this also shows that exception text wins
  // over a return value. The handler is idle here, since Run has already handed back the last
  // script's result.
  handler->throw_text = "not today";
  // The text reaches script as an Error object, hence the "Error: " prefix from String(e). If
  // nothing were thrown, the value would be 'no throw'.
  EXPECT_EQ("Error: not today",
            Eval("try { probe(); 'no throw' } catch (e) { String(e) }"));
  // Outside a context there is nowhere to make a function.
  EXPECT_FALSE(thread_.Run([&] {
    return CefV8Value::CreateFunction("f", handler).get() != nullptr;
  }));
}

TEST_F(ScriptValueTest, ExecuteFunctionReturnsOrKeepsTheException) {
  // The parentheses make this a function expression, so the function itself is the value of the
  // script.
  CefRefPtr<CefV8Value> add = EvalValue("(function(a, b) { return a + b; })");
  CefRefPtr<CefV8Value> fail =
      EvalValue("(function() { throw new Error('boom'); })");
  InContext([&] {
    CefRefPtr<CefV8Value> sum = add->ExecuteFunction(
        nullptr, {CefV8Value::CreateInt(2), CefV8Value::CreateInt(3)});
    EXPECT_EQ(5, sum->GetIntValue());
    EXPECT_FALSE(add->HasException());

    // A throwing function gives a null result, and the exception stays on the function value until
    // ClearException is called.
    EXPECT_FALSE(fail->ExecuteFunction(nullptr, {}));
    EXPECT_TRUE(fail->HasException());
    // EXPECT_TRUE doesn't stop the test, so this return keeps the lines below from using an
    // exception that isn't there.
    if (!fail->HasException())
      return 0;
    EXPECT_NE(std::string::npos,
              fail->GetException()->GetMessage().ToString().find("boom"));
    fail->ClearException();
    EXPECT_FALSE(fail->HasException());
    return 0;
  });
  // With a context given, outside any entered one.
  EXPECT_EQ(7, thread_.Run([&] {
    return add
        ->ExecuteFunctionWithContext(
            context_, nullptr,
            {CefV8Value::CreateInt(3), CefV8Value::CreateInt(4)})
        ->GetIntValue();
  }));
}

TEST_F(ScriptValueTest, ContextsNestAndEvalReportsWhereItFailed) {
  thread_.Run([&] {
    EXPECT_FALSE(CefV8Context::InContext());
    EXPECT_TRUE(context_->Enter());
    CefRefPtr<V8ContextImpl> other = new V8ContextImpl(nullptr, nullptr);
    EXPECT_TRUE(other->Enter());
    EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(other.get()));
    // A refused Exit must leave the nesting as it was: other is still current and can be exited
    // next.
    EXPECT_FALSE(context_->Exit());  // Not the innermost.
    EXPECT_TRUE(other->Exit());
    EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_.get()));
    EXPECT_TRUE(context_->Exit());
    EXPECT_FALSE(CefV8Context::InContext());
    // other gets no help from TearDown, so it has to be released here, on the engine thread,
    // before its last reference goes.
    other->ReleaseDocument();

    CefRefPtr<CefV8Value> value;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_TRUE(context_->Eval("6 * 7", "a.js", 1, value, exception));
    EXPECT_EQ(42, value->GetIntValue());
    EXPECT_FALSE(exception);
    EXPECT_FALSE(context_->Eval("var x = 1;\nnosuch();", "page.html", 10, value,
                                exception));
    EXPECT_FALSE(value);
    EXPECT_EQ(11, exception->GetLineNumber());
    EXPECT_EQ("page.html", exception->GetScriptResourceName().ToString());
    EXPECT_EQ("nosuch();", exception->GetSourceLine().ToString());
    EXPECT_EQ(0u, exception->GetMessage().ToString().find("Uncaught "));
    return 0;
  });
  // When the comparison holds, && yields self, so the text describes the global object; otherwise
  // it would be "false".
  EXPECT_EQ("[object global]", Eval("String(window === self && self)"));
}

TEST_F(ScriptValueTest, ReleaseLeavesDeadValuesAndFreesEverything) {
  CefRefPtr<CefV8Value> object = EvalValue("({a: 1})");
  CefRefPtr<CefV8Value> number = EvalValue("3");
  InContext([&] {
    // The test keeps no reference to this handler. Only the function in the script heap holds it,
    // so it can be freed only if releasing the context lets the function go.
    context_->GetGlobal()->SetValue(
        "f", CefV8Value::CreateFunction("f", new RecordingHandler()),
        V8_PROPERTY_ATTRIBUTE_NONE);
    return 0;
  });
  thread_.Run([&] {
    context_->ReleaseDocument();
    EXPECT_FALSE(context_->IsValid());
    EXPECT_FALSE(object->IsValid());
    // A dead object still answers calls: the read gives null instead of touching the released
    // heap.
    EXPECT_FALSE(object->GetValue("a"));
    EXPECT_TRUE(number->IsValid());  // Primitives are copies.
    EXPECT_FALSE(context_->Enter());
    // These references are dropped before the count is compared with the baseline, and on the
    // engine thread, where the values were made.
    object = nullptr;
    number = nullptr;
    context_ = nullptr;
    return 0;
  });
  // The handler went with the heap; nothing of the context is left.
  EXPECT_TRUE(thread_.WaitFor([&] { return LiveObjects() == baseline_; }))
      << LiveObjects() - baseline_ << " objects left";
}

}  // namespace
