// The eight exports of qln_cef.dll, bound by name the way a separately built
// host binds them.
#ifndef QLN_TESTS_COMMON_QLN_CEF_API_H_
#define QLN_TESTS_COMMON_QLN_CEF_API_H_

#include <windows.h>

#include <string>

#include "qln_cef.h"

namespace qln_test {

struct QlnCefApi {
  decltype(&qln_cef_initialize) initialize = nullptr;
  decltype(&qln_cef_initialize2) initialize2 = nullptr;
  decltype(&qln_cef_shutdown) shutdown = nullptr;
  decltype(&qln_cef_browser_create2) browser_create2 = nullptr;
  decltype(&qln_cef_browser_create3) browser_create3 = nullptr;
  decltype(&qln_cef_browser_destroy) browser_destroy = nullptr;
  decltype(&qln_cef_browser_execute_javascript) execute_javascript = nullptr;
  decltype(&qln_cef_delete_all_cookies) delete_all_cookies = nullptr;
  HMODULE module = nullptr;

  // Loads the library (by name through the search path, or from a full path
  // whose own directory then serves its imports) and binds every export;
  // false when the library or an export is missing.
  bool Load(const std::wstring& name_or_path = L"qln_cef.dll");
};

// A start-up record with engine logging off and every text empty.
qln_cef_init_params QuietInitParams(uint32_t size = 36);

// The process-wide binding used by the tests that run one engine.
QlnCefApi& Api();

}  // namespace qln_test

#endif  // QLN_TESTS_COMMON_QLN_CEF_API_H_
