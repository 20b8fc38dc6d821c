// The exported functions: thin, and nothing thrown inside leaves them.
#include "qln_cef.h"

#include <string>
#include <utility>

#include "browser_callbacks.h"
#include "engine_startup.h"
#include "include/cef_app.h"
#include "make_string.h"
#include "qln_cef_lib.h"

// A copy that cannot be made (too long, or out of memory) queues nothing, and
// a missing record does nothing at all.

extern "C" {

void QLN_CEF_CALL qln_cef_initialize2(const qln_cef_init_params* params) {
  if (!params)
    return;
  try {
    qln::StartEngine(*params);
  } catch (...) {
  }
}

void QLN_CEF_CALL qln_cef_initialize(qln_cef_init_params params) {
  params.size = QLN_CEF_INIT_PARAMS_V1_SIZE;
  qln_cef_initialize2(&params);
}

void QLN_CEF_CALL qln_cef_shutdown(void) {
  try {
    CefShutdown();
  } catch (...) {
  }
}

void QLN_CEF_CALL
qln_cef_browser_create3(const qln_cef_browser_params* params) {
  if (!params)
    return;
  try {
    qln::qln_cef_lib* const library = qln::GetLibrary();
    std::string url = qln::MakeString(params->url, params->url_length);
    const RECT rect = {params->left, params->top, params->right,
                       params->bottom};
    qln::PostToLibrary<&qln::qln_cef_lib::CreateBrowser>(
        library, params->parent, std::move(url), rect,
        qln::MakeBrowserCallbacks(*params));
  } catch (...) {
  }
}

void QLN_CEF_CALL qln_cef_browser_create2(qln_cef_browser_params params) {
  qln_cef_browser_create3(&params);
}

qln_cef_bool QLN_CEF_CALL qln_cef_browser_destroy(HWND browser_window) {
  try {
    return qln::PostToLibrary<&qln::qln_cef_lib::DestroyBrowser>(
               qln::GetLibrary(), browser_window)
               ? 1
               : 0;
  } catch (...) {
  }
  return 0;
}

void QLN_CEF_CALL qln_cef_browser_execute_javascript(HWND browser_window,
                                                     const char* script,
                                                     uint32_t script_length) {
  try {
    qln::qln_cef_lib* const library = qln::GetLibrary();
    qln::PostToLibrary<&qln::qln_cef_lib::RunJavaScript>(
        library, browser_window, qln::MakeString(script, script_length));
  } catch (...) {
  }
}

qln_cef_bool QLN_CEF_CALL qln_cef_delete_all_cookies(void) {
  try {
    return qln::PostToLibrary<&qln::qln_cef_lib::DeleteAllCookies>(
               qln::GetLibrary())
               ? 1
               : 0;
  } catch (...) {
  }
  return 0;
}

}  // extern "C"
