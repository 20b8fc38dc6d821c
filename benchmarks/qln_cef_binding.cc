/*
 * Resolves the exports of qln_cef.dll into typed function pointers and builds a start-up record
 * for it. Load() has to succeed before a pointer is called, since each starts as null.
 */
#include "qln_cef_binding.h"

namespace qln_bench {

namespace {

template <typename T>
bool Bind(HMODULE module, const char* name, T* slot) {
  *slot = reinterpret_cast<T>(
      reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *slot != nullptr;
}

}  // namespace

bool QlnCef::Load() {
  HMODULE module = LoadLibraryW(L"qln_cef.dll");
  if (!module)
    return false;
  // `&=` evaluates its right side even after a failure, so one missing export does not stop the
  // later lookups; each slot ends up bound or null.
  bool bound = Bind(module, "qln_cef_initialize2", &initialize2);
  bound &= Bind(module, "qln_cef_shutdown", &shutdown);
  bound &= Bind(module, "qln_cef_browser_create3", &browser_create3);
  bound &= Bind(module, "qln_cef_browser_destroy", &browser_destroy);
  bound &=
      Bind(module, "qln_cef_browser_execute_javascript", &execute_javascript);
  bound &= Bind(module, "qln_cef_delete_all_cookies", &delete_all_cookies);
  return bound;
}

qln_cef_init_params QuietInitParams() {
  qln_cef_init_params params = {};
  params.size = QLN_CEF_INIT_PARAMS_V2_SIZE;
  params.instance = GetModuleHandleW(nullptr);
  return params;
}

}  // namespace qln_bench
