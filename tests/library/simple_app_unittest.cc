/*
 * Checks SimpleApp's part in engine start: the switches it appends to a command line, the handler
 * interfaces it offers, and the function it runs once the context is up. RecordingCommandLine
 * shows exactly what gets appended, while one test uses the engine's real command line to see the
 * effect on a switch already set. The reference count checks make sure the calls neither keep nor
 * lose a reference.
 */
#include "simple_app.h"

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_command_line.h"

namespace qln {
namespace {

// Records what is appended; reading it answers as an empty command line.
class RecordingCommandLine : public CefCommandLine {
 public:
  // One entry per call, in call order: "name" for a bare switch and "name=value" for one with a
  // value.
  std::vector<std::string> appended;

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefCommandLine> Copy() override { return nullptr; }
  void InitFromArgv(int argc, const char* const* argv) override {}
  void InitFromString(const CefString& command_line) override {}
  void Reset() override {}
  void GetArgv(std::vector<CefString>& argv) override {}
  CefString GetCommandLineString() override { return CefString(); }
  CefString GetProgram() override { return CefString(); }
  void SetProgram(const CefString& program) override {}
  bool HasSwitches() override { return false; }
  // Answering no to every lookup means that code which first asks whether a switch is present
  // would go on to append it.
  bool HasSwitch(const CefString& name) override { return false; }
  CefString GetSwitchValue(const CefString& name) override {
    return CefString();
  }
  void GetSwitches(SwitchMap& switches) override {}
  void AppendSwitch(const CefString& name) override {
    appended.push_back(name.ToString());
  }
  void AppendSwitchWithValue(const CefString& name,
                             const CefString& value) override {
    appended.push_back(name.ToString() + "=" + value.ToString());
  }
  bool HasArguments() override { return false; }
  void GetArguments(ArgumentList& arguments) override {}
  void AppendArgument(const CefString& argument) override {}
  void PrependWrapper(const CefString& wrapper) override {}

 private:
  IMPLEMENT_REFCOUNTING(RecordingCommandLine);
};

// Compared as a whole vector, so order, values and the absence of further switches all count.
const std::vector<std::string> kLibrarySwitches = {
    "enable-media-stream=1", "autoplay-policy=no-user-gesture-required",
    "disable-request-handling-for-testing"};

TEST(SimpleAppTest, AppendsTheThreeSwitchesForAnyProcessType) {
  CefRefPtr<SimpleApp> app(new SimpleApp([] {}));
  for (const char* type : {"", "renderer", "browser"}) {
    // A new command line for each type keeps the entries of one round out of the next.
    CefRefPtr<RecordingCommandLine> command_line(new RecordingCommandLine);
    app->OnBeforeCommandLineProcessing(type, command_line);
    EXPECT_EQ(kLibrarySwitches, command_line->appended) << type;
    EXPECT_TRUE(command_line->HasOneRef()) << "the call keeps no reference";
  }
}

TEST(SimpleAppTest, AppendsAgainWhatIsAlreadyThere) {
  // The engine's own command line, which already holds one of the switches.
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  ASSERT_TRUE(command_line);
  // The first word is taken as the program, the rest as switches.
  command_line->InitFromString("host.exe --autoplay-policy=user-gesture");
  CefRefPtr<SimpleApp> app(new SimpleApp([] {}));
  // The earlier "user-gesture" is not looked at first: the switch is appended again, and the value
  // appended last is the one read back below.
  app->OnBeforeCommandLineProcessing("", command_line);
  EXPECT_EQ("no-user-gesture-required",
            command_line->GetSwitchValue("autoplay-policy").ToString());
  EXPECT_EQ("1",
            command_line->GetSwitchValue("enable-media-stream").ToString());
  EXPECT_TRUE(command_line->HasSwitch("disable-request-handling-for-testing"));
}

TEST(SimpleAppTest, IsItsOwnBrowserProcessHandlerAndNothingElse) {
  CefRefPtr<SimpleApp> app(new SimpleApp([] {}));
  EXPECT_TRUE(app->HasOneRef());
  CefRefPtr<CefBrowserProcessHandler> first = app->GetBrowserProcessHandler();
  CefRefPtr<CefBrowserProcessHandler> second = app->GetBrowserProcessHandler();
  // The cast moves the pointer to the handler base inside the object, so equality means that
  // SimpleApp itself was returned and no separate handler was made.
  EXPECT_EQ(static_cast<CefBrowserProcessHandler*>(app.get()), first.get());
  EXPECT_EQ(first.get(), second.get());
  first = nullptr;
  // Shows that each getter call hands out a counted reference: dropping one of the two must not
  // bring the count back to the app's own.
  EXPECT_FALSE(app->HasOneRef());  // `second` still counts.
  second = nullptr;
  EXPECT_TRUE(app->HasOneRef());

  // Null tells the engine to go on with its default behaviour for these.
  EXPECT_FALSE(app->GetRenderProcessHandler());
  EXPECT_FALSE(app->GetResourceBundleHandler());
  EXPECT_FALSE(app->GetDefaultClient());
}

TEST(SimpleAppTest, RunsItsFunctionAtContextStartAndFreesItWithTheObject) {
  auto runs = std::make_shared<int>(0);
  std::weak_ptr<int> alive = runs;
  // The function captures a copy of `runs`, so the counter now has two owners: this test and the
  // function inside the app.
  CefRefPtr<SimpleApp> app(new SimpleApp([runs] { ++*runs; }));
  app->OnContextInitialized();
  EXPECT_EQ(1, *runs);
  // From here on only the app's function keeps the counter alive, so `alive` tells when that
  // function is destroyed.
  runs.reset();
  EXPECT_FALSE(alive.expired());
  app = nullptr;  // The last release deletes the object and its function.
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace qln
