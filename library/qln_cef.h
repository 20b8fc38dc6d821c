/*
 * qln_cef: a browser engine behind a flat C interface.
 *
 * A host starts the engine once (qln_cef_initialize2), creates browsers as
 * child windows of its own windows, runs scripts in them, closes them, deletes
 * all cookies, and finally stops the engine (qln_cef_shutdown) on the thread
 * that started it.
 *
 * The four browser functions copy their arguments, queue a task for the
 * engine's UI thread and return at once; results come back later through the
 * host callbacks, always on the engine's UI thread. A browser is known only by
 * its browser_window: the handle of the child window the engine made for it.
 *
 * Strings passed in are UTF-8, a pointer and a byte count, no terminator
 * needed; a null pointer or a count of 0 is the empty string. Records and
 * strings are borrowed for the duration of the call only.
 *
 * Records begin with `size`, the byte count the caller filled. The first
 * version's fields are always read; a later field is read only when `size`
 * (unsigned) covers its version.
 *
 * Built for 32-bit x86 Windows; every function and callback is cdecl.
 */
#ifndef QLN_CEF_H_
#define QLN_CEF_H_

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#if defined(QLN_CEF_IMPLEMENTATION)
#define QLN_CEF_EXPORT __declspec(dllexport)
#else
#define QLN_CEF_EXPORT __declspec(dllimport)
#endif

#define QLN_CEF_CALL __cdecl

#ifdef __cplusplus
#define QLN_CEF_STATIC_ASSERT(condition, message) \
  static_assert(condition, message)
#else
#define QLN_CEF_STATIC_ASSERT(condition, message) \
  _Static_assert(condition, message)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One byte wide: never read it as a wider integer. */
typedef unsigned char qln_cef_bool;

/* Host callbacks; `user_data` is the browser record's, handed back as is. */
typedef void(QLN_CEF_CALL* qln_cef_on_created_callback)(HWND browser_window,
                                                        void* user_data);
/* `request` is UTF-8, NUL-terminated, and valid only during the call. */
typedef void(QLN_CEF_CALL* qln_cef_on_query_callback)(const char* request,
                                                      void* user_data);
typedef void(QLN_CEF_CALL* qln_cef_on_closed_callback)(HWND browser_window,
                                                       void* user_data);
typedef void(QLN_CEF_CALL* qln_cef_on_load_end_callback)(void* user_data);

/* Start-up record. Version 1: the first 32 bytes. */
typedef struct qln_cef_init_params {
  uint32_t size;
  HINSTANCE instance;
  const char* log_file; /* Empty: engine logging off. */
  uint32_t log_file_length;
  const char* cache_path;
  uint32_t cache_path_length;
  const char* user_agent;
  uint32_t user_agent_length;
  /* Version 2 (36 bytes). */
  uint16_t remote_debugging_port;
} qln_cef_init_params;

/* Browser record. Version 1: the first 44 bytes; versions 2 and 3 add one
   callback each (48 and 52 bytes). */
typedef struct qln_cef_browser_params {
  uint32_t size;
  HWND parent;
  /* The child window's rectangle in the parent's client coordinates. */
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  const char* url;
  uint32_t url_length;
  qln_cef_on_created_callback on_created; /* Each callback may be null. */
  qln_cef_on_query_callback on_query;
  void* user_data;
  /* Version 2 (48 bytes). */
  qln_cef_on_closed_callback on_closed;
  /* Version 3 (52 bytes). */
  qln_cef_on_load_end_callback on_load_end;
} qln_cef_browser_params;

#define QLN_CEF_INIT_PARAMS_V1_SIZE 32u
#define QLN_CEF_INIT_PARAMS_V2_SIZE 36u
#define QLN_CEF_BROWSER_PARAMS_V1_SIZE 44u
#define QLN_CEF_BROWSER_PARAMS_V2_SIZE 48u
#define QLN_CEF_BROWSER_PARAMS_V3_SIZE 52u

QLN_CEF_STATIC_ASSERT(sizeof(void*) == 4, "qln_cef is 32-bit x86 only");

QLN_CEF_STATIC_ASSERT(sizeof(qln_cef_init_params) == 36, "init params size");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, size) == 0, "size");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, instance) == 4, "instance");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, log_file) == 8, "log_file");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, log_file_length) == 12,
                      "log_file_length");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, cache_path) == 16,
                      "cache_path");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, cache_path_length) == 20,
                      "cache_path_length");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, user_agent) == 24,
                      "user_agent");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, user_agent_length) == 28,
                      "user_agent_length");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_init_params, remote_debugging_port) ==
                          32,
                      "remote_debugging_port");

QLN_CEF_STATIC_ASSERT(sizeof(qln_cef_browser_params) == 52,
                      "browser params size");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, size) == 0, "size");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, parent) == 4, "parent");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, left) == 8, "left");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, top) == 12, "top");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, right) == 16, "right");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, bottom) == 20, "bottom");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, url) == 24, "url");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, url_length) == 28,
                      "url_length");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, on_created) == 32,
                      "on_created");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, on_query) == 36,
                      "on_query");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, user_data) == 40,
                      "user_data");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, on_closed) == 44,
                      "on_closed");
QLN_CEF_STATIC_ASSERT(offsetof(qln_cef_browser_params, on_load_end) == 48,
                      "on_load_end");

QLN_CEF_STATIC_ASSERT(sizeof(qln_cef_bool) == 1, "one-byte boolean");

/* Start-up, on the host's main thread, synchronous. The record's `size` must
   cover at least the first version. */
QLN_CEF_EXPORT void QLN_CEF_CALL
qln_cef_initialize2(const qln_cef_init_params* params);
/* Version 1 start-up: reads only the first 32 bytes of the record. */
QLN_CEF_EXPORT void QLN_CEF_CALL qln_cef_initialize(qln_cef_init_params params);
/* Stops the engine; closes no browser. Call it on the start-up thread, after
   the host's browsers have closed. */
QLN_CEF_EXPORT void QLN_CEF_CALL qln_cef_shutdown(void);

/* Queues the creation of a browser; its handle arrives through on_created. */
QLN_CEF_EXPORT void QLN_CEF_CALL
qln_cef_browser_create3(const qln_cef_browser_params* params);
QLN_CEF_EXPORT void QLN_CEF_CALL
qln_cef_browser_create2(qln_cef_browser_params params);
/* True when the close task was queued; an unknown handle is ignored later. */
QLN_CEF_EXPORT qln_cef_bool QLN_CEF_CALL
qln_cef_browser_destroy(HWND browser_window);
/* Runs `script` in the browser's main frame, later; no result comes back. */
QLN_CEF_EXPORT void QLN_CEF_CALL
qln_cef_browser_execute_javascript(HWND browser_window,
                                   const char* script,
                                   uint32_t script_length);
/* True when the task was queued. */
QLN_CEF_EXPORT qln_cef_bool QLN_CEF_CALL qln_cef_delete_all_cookies(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QLN_CEF_H_ */
