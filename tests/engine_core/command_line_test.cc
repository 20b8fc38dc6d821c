/*
 * Checks how a command line object takes Windows-style text apart and puts it together again. The
 * helpers copy its switches, arguments and full argv into standard containers, so that whole
 * results can be compared at once. Most tests fill a new object from a string or an argv array and
 * then read or edit it. The last one uses the process's own global object, which can be read but
 * not changed.
 */
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_command_line.h"

namespace {

std::vector<std::string> Strings(const std::vector<CefString>& list) {
  std::vector<std::string> out;
  for (const CefString& s : list)
    out.push_back(s.ToString());
  return out;
}

// The result is sorted by name, so comparing it says nothing about the order of the switches; Argv
// is the helper that keeps order.
std::map<std::string, std::string> Switches(CefRefPtr<CefCommandLine> cl) {
  CefCommandLine::SwitchMap switches;
  cl->GetSwitches(switches);
  std::map<std::string, std::string> out;
  for (const auto& entry : switches)
    out[entry.first.ToString()] = entry.second.ToString();
  return out;
}

std::vector<std::string> Arguments(CefRefPtr<CefCommandLine> cl) {
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  return Strings(args);
}

std::vector<std::string> Argv(CefRefPtr<CefCommandLine> cl) {
  std::vector<CefString> argv;
  cl->GetArgv(argv);
  return Strings(argv);
}

TEST(CommandLineTest, ParsesLikeChromiumOnWindows) {
  struct Case {
    const char* text;
    std::string program;
    std::map<std::string, std::string> switches;
    std::vector<std::string> arguments;
  } cases[] = {
      {"prog.exe --a=1 -B=2 /c arg1",
       "prog.exe",
       {{"a", "1"}, {"b", "2"}, {"c", ""}},
       {"arg1"}},
      {R"("C:\Program Files\x.exe" --path="C:\a b\c" "two words")",
       R"(C:\Program Files\x.exe)",
       {{"path", R"(C:\a b\c)"}},
       {"two words"}},
      {R"(p "a\"b" "c\\" d)", "p", {}, {"a\"b", "c\\", "d"}},
      {"p arg --late=1", "p", {{"late", "1"}}, {"arg"}},
      {"p -x=y=z --empty=", "p", {{"x", "y=z"}, {"empty", ""}}, {}},
      {"p - /", "p", {}, {"-", "/"}},
      {"  p   --spaced  ", "p", {{"spaced", ""}}, {}},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
    ASSERT_TRUE(cl);
    cl->InitFromString(c.text);
    EXPECT_EQ(c.program, cl->GetProgram().ToString()) << c.text;
    EXPECT_EQ(c.switches, Switches(cl)) << c.text;
    EXPECT_EQ(c.arguments, Arguments(cl)) << c.text;
    EXPECT_EQ(!c.switches.empty(), cl->HasSwitches()) << c.text;
    EXPECT_EQ(!c.arguments.empty(), cl->HasArguments()) << c.text;

    // The string form parses back to the same command line.
    CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
    again->InitFromString(cl->GetCommandLineString());
    // The parsed forms are compared and not the texts, since spacing and quoting may change on the
    // way.
    EXPECT_EQ(Argv(cl), Argv(again)) << cl->GetCommandLineString().ToString();
  }
}

TEST(CommandLineTest, DoubleDashEndsSwitches) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString("p --before -- --after /x");
  EXPECT_TRUE(cl->HasSwitch("before"));
  EXPECT_FALSE(cl->HasSwitch("after"));
  EXPECT_FALSE(cl->HasSwitch("x"));
  std::vector<std::string> args = Arguments(cl);
  // Guards the index size() - 2 below. Counting from the back leaves open whether the "--" itself
  // is listed as an argument.
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ("--after", args[args.size() - 2]);
  EXPECT_EQ("/x", args.back());
}

TEST(CommandLineTest, SwitchNamesAreCaseInsensitiveValuesAreNot) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString("p --Mixed-Case=Value");
  EXPECT_TRUE(cl->HasSwitch("mixed-case"));
  EXPECT_TRUE(cl->HasSwitch("MIXED-CASE"));
  EXPECT_EQ("Value", cl->GetSwitchValue("Mixed-Case").ToString());
  // An absent switch reads the same as one without a value; only HasSwitch tells them apart.
  EXPECT_EQ("", cl->GetSwitchValue("absent").ToString());
}

TEST(CommandLineTest, AppendedSwitchesGoBeforeArguments) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString("p arg");
  cl->AppendSwitch("flag");
  cl->AppendSwitchWithValue("key", "a value");
  cl->AppendArgument("last");
  // New switches go in after the program and any earlier switches but ahead of "arg", while
  // AppendArgument adds at the very end.
  EXPECT_EQ(
      (std::vector<std::string>{"p", "--flag", "--key=a value", "arg", "last"}),
      Argv(cl));
  // Only the value that contains a space is quoted, not the whole switch.
  EXPECT_EQ(R"(p --flag --key="a value" arg last)",
            cl->GetCommandLineString().ToString());

  // The wrapper's first word becomes the program, and the switches already set stay readable.
  cl->PrependWrapper("gdb --args");
  EXPECT_EQ("gdb", cl->GetProgram().ToString());
  EXPECT_EQ("a value", cl->GetSwitchValue("key").ToString());
}

TEST(CommandLineTest, InitFromArgvResetAndCopy) {
  const char* argv[] = {"prog", "--x=1", "y"};
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromArgv(3, argv);
  EXPECT_EQ("1", cl->GetSwitchValue("x").ToString());
  EXPECT_EQ(std::vector<std::string>{"y"}, Arguments(cl));

  CefRefPtr<CefCommandLine> copy = cl->Copy();
  // Clearing the original after the copy was made shows that the copy has its own state.
  cl->Reset();
  EXPECT_FALSE(cl->HasSwitches());
  EXPECT_EQ("", cl->GetProgram().ToString());
  EXPECT_EQ("prog", copy->GetProgram().ToString());
  EXPECT_FALSE(copy->IsReadOnly());
}

TEST(CommandLineTest, GlobalIsTheProcessCommandLineAndReadOnly) {
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  ASSERT_TRUE(global);
  EXPECT_TRUE(global->IsReadOnly());
  std::string program = global->GetProgram().ToString();
  EXPECT_NE(std::string::npos, program.find("engine_core_unit_test"));
  // A change to a read-only command line is dropped silently, so the caller gets no sign of it.
  global->AppendSwitch("must-not-appear");
  EXPECT_FALSE(global->HasSwitch("must-not-appear"));
}

}  // namespace
