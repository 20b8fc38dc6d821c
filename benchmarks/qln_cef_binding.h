// The exports of qln_cef.dll, bound by name at run time as a host binds them.
#ifndef QLN_BENCHMARKS_QLN_CEF_BINDING_H_
#define QLN_BENCHMARKS_QLN_CEF_BINDING_H_

#include <windows.h>

#include "qln_cef.h"

namespace qln_bench {

struct QlnCef {
  decltype(&qln_cef_initialize2) initialize2 = nullptr;
  decltype(&qln_cef_shutdown) shutdown = nullptr;
  decltype(&qln_cef_browser_create3) browser_create3 = nullptr;
  decltype(&qln_cef_browser_destroy) browser_destroy = nullptr;
  decltype(&qln_cef_browser_execute_javascript) execute_javascript = nullptr;
  decltype(&qln_cef_delete_all_cookies) delete_all_cookies = nullptr;

  // Loads "qln_cef.dll" through the search path; false when it or an export
  // is missing.
  bool Load();
};

// A start-up record with engine logging off and every text empty.
qln_cef_init_params QuietInitParams();

}  // namespace qln_bench

#endif  // QLN_BENCHMARKS_QLN_CEF_BINDING_H_
