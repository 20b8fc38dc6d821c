// The DLL's exports, called without an engine: nothing they meet may escape
// into the host, and an argument they cannot copy is dropped.
#include <windows.h>

#include <cstring>

#include "gtest/gtest.h"
#include "guarded_memory.h"
#include "qln_cef.h"
#include "test_support.h"

namespace {

// Loads the built DLL for each test and looks its exports up by name, as a host would that does
// not link against it.
class ExportsTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(qln_test::OutputFile(L"qln_cef.dll").c_str());
    ASSERT_TRUE(module_);
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, when there is no module to free.
    if (module_)
      FreeLibrary(module_);
  }

  template <typename Function>
  Function Bind(const char* name) {
    // The result is null when the DLL has no export of that name, so the tests assert on their
    // pointers before calling.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ExportsTest, OverlongTextsReturnNormallyWithoutReading) {
  using Create3 = void(__cdecl*)(const qln_cef_browser_params*);
  using Execute = void(__cdecl*)(HWND, const char*, uint32_t);
  const auto create3 = Bind<Create3>("qln_cef_browser_create3");
  const auto execute = Bind<Execute>("qln_cef_browser_execute_javascript");
  ASSERT_TRUE(create3 && execute);

  // Three bytes, then an inaccessible page.
  qln_test::GuardedMemory memory(3);
  std::memcpy(memory.data(), "abc", 3);
  const char* text = static_cast<const char*>(memory.data());

  qln_cef_browser_params browser = {};
  browser.size = sizeof(browser);
  browser.url = text;
  // Claims 2^31 bytes where three are readable; reading on past them would fault.
  browser.url_length = 0x80000000u;
  create3(&browser);
  execute(nullptr, text, 0xFFFFFFFFu);
  // Getting this far is the whole check: a fault or an escaping exception would have ended the
  // test earlier.
  SUCCEED() << "both returned";
}

TEST_F(ExportsTest, MissingRecordsDoNothing) {
  using Initialize2 = void(__cdecl*)(const qln_cef_init_params*);
  using Create3 = void(__cdecl*)(const qln_cef_browser_params*);
  const auto initialize2 = Bind<Initialize2>("qln_cef_initialize2");
  const auto create3 = Bind<Create3>("qln_cef_browser_create3");
  ASSERT_TRUE(initialize2 && create3);
  // The null record has to be noticed before its `size` is read.
  initialize2(nullptr);
  create3(nullptr);
  SUCCEED() << "both returned";
}

}  // namespace
