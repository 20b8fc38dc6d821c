/*
 * Loads a library at run time and fills a table of function pointers by looking up each export by
 * name. Load does this through Bind, one slot at a time. Api hands out one shared table whose
 * pointers stay null until Load has been called on it.
 */
#include "qln_cef_api.h"

namespace qln_test {

namespace {

template <typename T>
bool Bind(HMODULE module, const char* name, T* slot) {
  *slot = reinterpret_cast<T>(
      reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *slot != nullptr;
}

}  // namespace

bool QlnCefApi::Load(const std::wstring& name_or_path) {
  const bool is_path = name_or_path.find(L'\\') != std::wstring::npos;
  module = is_path ? LoadLibraryExW(name_or_path.c_str(), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH)
                   : LoadLibraryW(name_or_path.c_str());
  if (!module)
    return false;
  // A missing export does not stop the binding: &= evaluates its right side regardless, so the
  // remaining slots are still filled although the result is false.
  bool ok = true;
  ok &= Bind(module, "qln_cef_initialize", &initialize);
  ok &= Bind(module, "qln_cef_initialize2", &initialize2);
  ok &= Bind(module, "qln_cef_shutdown", &shutdown);
  ok &= Bind(module, "qln_cef_browser_create2", &browser_create2);
  ok &= Bind(module, "qln_cef_browser_create3", &browser_create3);
  ok &= Bind(module, "qln_cef_browser_destroy", &browser_destroy);
  ok &= Bind(module, "qln_cef_browser_execute_javascript",
             &execute_javascript);
  ok &= Bind(module, "qln_cef_delete_all_cookies", &delete_all_cookies);
  return ok;
}

qln_cef_init_params QuietInitParams(uint32_t size) {
  qln_cef_init_params params = {};
  params.size = size;
  params.instance = GetModuleHandleW(nullptr);
  return params;
}

QlnCefApi& Api() {
  static QlnCefApi api;
  return api;
}

}  // namespace qln_test
