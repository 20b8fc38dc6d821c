// The wrapper's API-hash checks, against libcef.dll and against a build of it
// that reports another hash (out/otherhash).
#include <windows.h>

#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "include/cef_api_hash.h"
#include "test_support.h"

namespace {

std::wstring OwnDir() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

const int kInitialized = 1;
const int kExecuteReturnedZero = 2;
const int kExecuteReturnedMinusOne = 4;
const int kCommandLineCreated = 8;

TEST(ApiHashTest, LibcefReportsThePlatformHash) {
  ASSERT_NE(nullptr, cef_api_hash(0));
  EXPECT_STREQ(CEF_API_HASH_PLATFORM, cef_api_hash(0));
}

TEST(ApiHashTest, MatchingBuildIsCalledInto) {
  // Found through WINEPATH: the libcef.dll of the output dir.
  int bits = qln_test::RunProcess(L"\"" + OwnDir() +
                                  L"\\engine_core_hash_probe.exe\"");
  EXPECT_EQ(kExecuteReturnedMinusOne | kCommandLineCreated, bits);
}

TEST(ApiHashTest, OtherHashRefusesWithoutCallingIn) {
  std::wstring dir = qln_test::OutputDir() + L"\\otherhash";
  ASSERT_TRUE(
      qln_test::CopyInto(OwnDir() + L"\\engine_core_hash_probe.exe", dir));
  // Beside that libcef.dll, the program loads it rather than WINEPATH's.
  int bits =
      qln_test::RunProcess(L"\"" + dir + L"\\engine_core_hash_probe.exe\"");
  EXPECT_EQ(kExecuteReturnedZero, bits)
      << "CefInitialize false, CefExecuteProcess 0, no command line";
  EXPECT_FALSE(bits & kInitialized);
}

}  // namespace
