// A qln_cef.dll that records what cefdemo hands it, for the cefdemo record
// test: "key=value" lines appended to the file that QLN_RECORD_FILE names.
// Asked for a browser, it makes a plain child window of the parent, on a
// thread of its own, once the event named by QLN_BROWSER_EVENT is set, and
// reports it through on_created; a destroy of that window reports on_closed.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "qln_cef.h"

namespace {

constexpr UINT kCloseBrowser = WM_APP + 1;

qln_cef_browser_params g_browser = {};
std::string g_url;
std::atomic<HWND> g_browser_window{nullptr};

std::string Variable(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
  return length < MAX_PATH ? std::string(value, length) : std::string();
}

void Record(const std::string& key, const std::string& value) {
  FILE* file = std::fopen(Variable("QLN_RECORD_FILE").c_str(), "ab");
  if (!file)
    return;
  std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str());
  std::fclose(file);
}

void Record(const std::string& key, unsigned long long value) {
  Record(key, std::to_string(value));
}

std::string Text(const char* data, uint32_t length) {
  return data ? std::string(data, length) : std::string("<null>");
}

unsigned long long Bits(const void* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

// The browser's thread: waits for the go-ahead, makes the window, reports
// it, and serves its messages until the destroy.
void RunBrowser() {
  HANDLE go =
      OpenEventA(SYNCHRONIZE, FALSE, Variable("QLN_BROWSER_EVENT").c_str());
  while (go && MsgWaitForMultipleObjects(1, &go, FALSE, INFINITE,
                                         QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
  if (go)
    CloseHandle(go);
  const HWND window =
      CreateWindowExW(0, L"STATIC", L"browser", WS_CHILD | WS_VISIBLE, 0, 0, 10,
                      10, g_browser.parent, nullptr, nullptr, nullptr);
  g_browser_window = window;
  g_browser.on_created(window, g_browser.user_data);
  // After on_created has returned: the host knows the window now.
  Record("browser_window", Bits(window));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == kCloseBrowser) {
      DestroyWindow(window);
      g_browser.on_closed(window, g_browser.user_data);
      break;
    }
    DispatchMessageW(&message);
  }
}

}  // namespace

extern "C" {

void QLN_CEF_CALL qln_cef_initialize2(const qln_cef_init_params* params) {
  Record("init_size", params->size);
  Record("init_instance_is_program",
         params->instance == GetModuleHandleW(nullptr) ? 1 : 0);
  Record("log_file", Text(params->log_file, params->log_file_length));
  Record("cache_path", Text(params->cache_path, params->cache_path_length));
  Record("user_agent", Text(params->user_agent, params->user_agent_length));
  Record("remote_debugging_port", params->remote_debugging_port);
}

void QLN_CEF_CALL qln_cef_initialize(qln_cef_init_params params) {
  Record("initialize_v1", 1);
}

void QLN_CEF_CALL qln_cef_shutdown(void) {
  Record("shutdown", 1);
}

void QLN_CEF_CALL
qln_cef_browser_create3(const qln_cef_browser_params* params) {
  g_browser = *params;
  Record("browser_size", params->size);
  Record("browser_parent", Bits(params->parent));
  Record("browser_user_data", Bits(params->user_data));
  Record("browser_url", Text(params->url, params->url_length));
  Record("browser_callbacks",
         (params->on_created ? 1 : 0) + (params->on_query ? 2 : 0) +
             (params->on_closed ? 4 : 0) + (params->on_load_end ? 8 : 0));
  std::thread(RunBrowser).detach();
}

void QLN_CEF_CALL qln_cef_browser_create2(qln_cef_browser_params params) {
  Record("create2", 1);
}

qln_cef_bool QLN_CEF_CALL qln_cef_browser_destroy(HWND browser_window) {
  Record("destroy", Bits(browser_window));
  if (browser_window && browser_window == g_browser_window.load())
    PostMessageW(browser_window, kCloseBrowser, 0, 0);
  return 1;
}

void QLN_CEF_CALL qln_cef_browser_execute_javascript(HWND browser_window,
                                                     const char* script,
                                                     uint32_t script_length) {
  Record("script", Text(script, script_length));
}

qln_cef_bool QLN_CEF_CALL qln_cef_delete_all_cookies(void) {
  return 1;
}

}  // extern "C"
