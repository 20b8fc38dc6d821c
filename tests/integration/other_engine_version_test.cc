// qln_cef.dll beside an engine library of another API version, in a process
// that has no engine library loaded yet: start-up starts nothing, and every
// export returns normally with its task refused.
#include <gtest/gtest.h>

#include <windows.h>

#include "qln_cef_api.h"
#include "test_support.h"

namespace qln_test {
namespace {

TEST(OtherEngineVersion, StartupStartsNothingAndEveryExportReturns) {
  ASSERT_FALSE(GetModuleHandleW(L"libcef.dll"));
  const std::wstring dir = MakeTempDir(L"qln-library-otherhash");
  ASSERT_TRUE(CopyInto(OutputFile(L"qln_cef.dll"), dir));
  ASSERT_TRUE(CopyInto(OutputFile(L"pagehost.exe"), dir));
  ASSERT_TRUE(CopyInto(OtherHashEngineFile(), dir));
  {
    QlnCefApi api;
    ASSERT_TRUE(api.Load(dir + L"\\qln_cef.dll"));
    qln_cef_init_params params = QuietInitParams();
    api.initialize2(&params);
    EXPECT_FALSE(api.delete_all_cookies());
    EXPECT_FALSE(api.browser_destroy(nullptr));
    qln_cef_browser_params browser = {};
    browser.size = sizeof(browser);
    api.browser_create3(&browser);
    api.execute_javascript(nullptr, "1", 1);
    api.shutdown();
    FreeLibrary(api.module);
  }
  RemoveTree(dir);
}

}  // namespace
}  // namespace qln_test
