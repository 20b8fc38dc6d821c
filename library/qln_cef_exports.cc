// The exported functions: thin, and nothing thrown inside leaves them.
#include "qln_cef.h"

#include <string>
#include <utility>

#include "browser_callbacks.h"
#include "engine_startup.h"
#include "guarded_call.h"
#include "include/cef_app.h"
#include "make_string.h"
#include "qln_cef_lib.h"

// A copy that cannot be made (too long, or out of memory) queues nothing, and
// a missing record does nothing at all.

extern "C" {

// The null test comes first because the lambda dereferences the pointer when it calls StartEngine.
void QLN_CEF_CALL qln_cef_initialize2(const qln_cef_init_params* params) {
  if (!params)
    return;
  qln::RunGuarded([params] { qln::StartEngine(*params); });
}

void QLN_CEF_CALL qln_cef_initialize(qln_cef_init_params params) {
  // Written into our by-value copy, so StartEngine sees the V1 size whatever the caller had put
  // there.
  params.size = QLN_CEF_INIT_PARAMS_V1_SIZE;
  qln_cef_initialize2(&params);
}

void QLN_CEF_CALL qln_cef_shutdown(void) {
  qln::RunGuarded([] { CefShutdown(); });
}

void QLN_CEF_CALL
qln_cef_browser_create3(const qln_cef_browser_params* params) {
  if (!params)
    return;
  qln::RunGuarded([params] {
    // A statement of its own: the order in which call arguments are evaluated is unspecified, so
    // inside the call below the library could come after the copies.
    qln::qln_cef_lib* const library = qln::GetLibrary();
    std::string url = qln::MakeString(params->url, params->url_length);
    // Edges, not sizes: CreateBrowser subtracts them, so left 100 and right 500 give a width of
    // 400.
    const RECT rect = {params->left, params->top, params->right,
                       params->bottom};
    qln::PostToLibrary<&qln::qln_cef_lib::CreateBrowser>(
        library, params->parent, std::move(url), rect,
        qln::MakeBrowserCallbacks(*params));
  });
}

void QLN_CEF_CALL qln_cef_browser_create2(qln_cef_browser_params params) {
  qln_cef_browser_create3(&params);
}

qln_cef_bool QLN_CEF_CALL qln_cef_browser_destroy(HWND browser_window) {
  // Stays false when something throws before the post, so 0 covers that and a refused task. A 1
  // promises only a queued task, even for a window the registry does not know.
  bool queued = false;
  qln::RunGuarded([&queued, browser_window] {
    queued = qln::PostToLibrary<&qln::qln_cef_lib::DestroyBrowser>(
        qln::GetLibrary(), browser_window);
  });
  return queued ? 1 : 0;
}

void QLN_CEF_CALL qln_cef_browser_execute_javascript(HWND browser_window,
                                                     const char* script,
                                                     uint32_t script_length) {
  qln::RunGuarded([browser_window, script, script_length] {
    qln::qln_cef_lib* const library = qln::GetLibrary();
    qln::PostToLibrary<&qln::qln_cef_lib::RunJavaScript>(
        library, browser_window, qln::MakeString(script, script_length));
  });
}

// A 1 means that the deletion was queued, not that the cookies are gone: the work runs later and
// reports nothing back.
qln_cef_bool QLN_CEF_CALL qln_cef_delete_all_cookies(void) {
  bool queued = false;
  qln::RunGuarded([&queued] {
    queued = qln::PostToLibrary<&qln::qln_cef_lib::DeleteAllCookies>(
        qln::GetLibrary());
  });
  return queued ? 1 : 0;
}

}  // extern "C"
