#include "process_kind.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
  const wchar_t* command_line;
  ProcessKind expected;
};

// Only the exact value "renderer" makes a renderer. The engine's own parsing
// splits the switches (and, as Chromium's, trims blanks around whole
// arguments).
const KindCase kKindCases[] = {
    {L"pagehost.exe --type=renderer", kRenderer},
    {L"\"C:\\dir with blanks\\pagehost.exe\" --type=renderer --channel=p1",
     kRenderer},
    {L"pagehost.exe --channel=p1 --type=renderer --log-severity=99", kRenderer},
    {L"pagehost.exe --type=Renderer", kOther},
    {L"pagehost.exe \"--type= renderer\"", kOther},
    {L"pagehost.exe --type=renderers", kOther},
    {L"pagehost.exe --type=", kOther},
    {L"pagehost.exe --type", kOther},
    {L"pagehost.exe --type=gpu-process", kOther},
    {L"pagehost.exe --channel=p1", kOther},
    {L"pagehost.exe renderer", kOther},
    {L"pagehost.exe", kOther},
    {L"", kOther},
    {nullptr, kOther},
};

TEST(ProcessKindTest, OnlyTypeRendererMakesARenderer) {
  for (const KindCase& test : kKindCases) {
    SCOPED_TRACE(test.command_line ? test.command_line : L"(null)");
    EXPECT_EQ(test.expected,
              DetectProcessKindFromCommandLine(test.command_line));
  }
}

// This test program was started without "type".
TEST(ProcessKindTest, OwnCommandLineWithoutTypeIsOther) {
  EXPECT_EQ(kOther, DetectProcessKind());
}

}  // namespace
