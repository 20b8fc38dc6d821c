// pagehost.exe as the engine's sub-process program, run for real.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

constexpr DWORD kNotEnded = 0x7FFFFFFF;

// The exit code as the process left it, or kNotEnded when it could not be
// started or did not end in time.
DWORD ExitCodeOf(const std::wstring& program, const std::wstring& arguments) {
  std::wstring command_line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), &command_line[0], nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return kNotEnded;
  }
  CloseHandle(process.hThread);
  DWORD code = kNotEnded;
  if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, kNotEnded);
  }
  CloseHandle(process.hProcess);
  return code;
}

// Without "type" the engine does not run a sub-process and answers -1; that
// negative result must come out unchanged as the exit code.
TEST(PagehostExeTest, PassesANegativeEngineResultOn) {
  EXPECT_EQ(static_cast<DWORD>(-1),
            ExitCodeOf(qln_test::OutputFile(L"pagehost.exe"), L""));
}

// Beside an engine library of another API version nothing is run and the
// process ends at once with 0, whatever kind it was asked to be.
TEST(PagehostExeTest, EndsWithZeroBesideAnotherApiVersion) {
  const std::wstring dir = qln_test::MakeTempDir(L"qln-otherhash");
  ASSERT_TRUE(qln_test::CopyInto(qln_test::OutputFile(L"pagehost.exe"), dir));
  ASSERT_TRUE(
      qln_test::CopyInto(qln_test::OtherHashEngineFile(), dir));
  const std::wstring program = dir + L"\\pagehost.exe";
  for (const wchar_t* arguments :
       {L"", L"--type=renderer --channel=none", L"--type=gpu-process"}) {
    EXPECT_EQ(0u, ExitCodeOf(program, arguments)) << arguments;
  }
  qln_test::RemoveTree(dir);
}

}  // namespace
