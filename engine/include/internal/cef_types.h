/*
 * Defines the plain C data shared with the engine: the settings structures, the cookie, and the
 * enums for threads, processes, errors, value types and navigation. Text is held as cef_string_t
 * and switches as int or cef_state_t, so C and C++ see the same layout. Both sides read these
 * structures by offset, so members must keep their order and size. On 32-bit Windows the
 * static_asserts stop the build when a checked offset or total moves.
 */
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_H_

#include <stddef.h>

#include "include/base/cef_basictypes.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types_win.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32 cef_color_t;

typedef enum {
  LOGSEVERITY_DEFAULT = 0,
  LOGSEVERITY_VERBOSE = 1,
  // Shares the value 1 with VERBOSE, so a switch cannot have a case for both.
  LOGSEVERITY_DEBUG = LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO = 2,
  LOGSEVERITY_WARNING = 3,
  LOGSEVERITY_ERROR = 4,
  LOGSEVERITY_FATAL = 5,
  // Higher than the other values, so a `severity >= threshold` test with it lets none of them
  // through.
  LOGSEVERITY_DISABLE = 99
} cef_log_severity_t;

// Three states instead of a flag: a zeroed structure says "default", which leaves the choice to
// the engine, and not "disabled".
typedef enum {
  STATE_DEFAULT = 0,
  STATE_ENABLED,
  STATE_DISABLED,
} cef_state_t;

typedef struct _cef_settings_t {
  // Holds sizeof(cef_settings_t) as the caller compiled it, 240 on 32-bit Windows.
  size_t size;
  int no_sandbox;
  // The string members may own their text, so a plain copy of the structure gives two holders of
  // one allocation. Write them through a CefString view, which replaces the old text properly.
  cef_string_t browser_subprocess_path;
  cef_string_t framework_dir_path;
  cef_string_t main_bundle_path;
  int chrome_runtime;
  int multi_threaded_message_loop;
  // Goes with CefBrowserProcessHandler::OnScheduleMessagePumpWork(), through which the engine asks
  // for the next round of work.
  int external_message_pump;
  int windowless_rendering_enabled;
  int command_line_args_disabled;
  cef_string_t cache_path;
  cef_string_t root_cache_path;
  cef_string_t user_data_path;
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_t user_agent;
  cef_string_t user_agent_product;
  cef_string_t locale;
  cef_string_t log_file;
  cef_log_severity_t log_severity;
  cef_string_t javascript_flags;
  cef_string_t resources_dir_path;
  cef_string_t locales_dir_path;
  int pack_loading_disabled;
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  cef_color_t background_color;
  cef_string_t accept_language_list;
  cef_string_t cookieable_schemes_list;
  int cookieable_schemes_exclude_defaults;
} cef_settings_t;

// Options of a single browser, handed to the CreateBrowser functions, while cef_settings_t goes to
// CefInitialize() for the whole engine.
typedef struct _cef_browser_settings_t {
  size_t size;
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t fixed_font_family;
  cef_string_t serif_font_family;
  cef_string_t sans_serif_font_family;
  cef_string_t cursive_font_family;
  cef_string_t fantasy_font_family;
  int default_font_size;
  int default_fixed_font_size;
  int minimum_font_size;
  int minimum_logical_font_size;
  cef_string_t default_encoding;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t javascript_dom_paste;
  cef_state_t image_loading;
  cef_state_t image_shrink_standalone_to_fit;
  cef_state_t text_area_resize;
  cef_state_t tab_to_links;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_string_t accept_language_list;
  cef_state_t chrome_status_bubble;
} cef_browser_settings_t;

#if defined(_WIN32) && !defined(_WIN64)
// Two pointers and a size_t of 4 bytes each. The numbers below rest on this, hence the guard for
// 32-bit builds.
static_assert(sizeof(cef_string_t) == 12, "cef_string_t layout");
// Fifteen strings of 12 bytes and fifteen members of 4 bytes: 180 + 60 = 240.
static_assert(sizeof(cef_settings_t) == 240, "cef_settings_t layout");
static_assert(offsetof(cef_settings_t, browser_subprocess_path) == 8,
              "cef_settings_t layout");
// The first 8 bytes, three strings (36) and five ints (20) come before it: 8 + 36 + 20 = 64.
static_assert(offsetof(cef_settings_t, cache_path) == 64,
              "cef_settings_t layout");
// From 64: three paths (36), two ints (8) and three strings (36) lead to 144.
static_assert(offsetof(cef_settings_t, log_file) == 144,
              "cef_settings_t layout");
static_assert(offsetof(cef_settings_t, log_severity) == 156,
              "cef_settings_t layout");
static_assert(offsetof(cef_settings_t, remote_debugging_port) == 200,
              "cef_settings_t layout");
static_assert(offsetof(cef_settings_t, cookieable_schemes_exclude_defaults) ==
                  236,
              "cef_settings_t layout");
// The last member starts at 172 and takes 4 bytes, which gives 176.
static_assert(sizeof(cef_browser_settings_t) == 176,
              "cef_browser_settings_t layout");
// Two 4-byte members and six font names: 8 + 72 = 80.
static_assert(offsetof(cef_browser_settings_t, default_font_size) == 80,
              "cef_browser_settings_t layout");
// Four font sizes lead from 80 to 96, the encoding to 108 and remote_fonts to 112.
static_assert(offsetof(cef_browser_settings_t, javascript) == 112,
              "cef_browser_settings_t layout");
static_assert(offsetof(cef_browser_settings_t, chrome_status_bubble) == 172,
              "cef_browser_settings_t layout");
#endif

// The values count up from 0 and are passed to the engine as numbers, so inserting one in the
// middle would shift those after it.
typedef enum {
  TID_UI,
  TID_FILE_BACKGROUND,
  TID_FILE_USER_VISIBLE,
  TID_FILE_USER_BLOCKING,
  TID_PROCESS_LAUNCHER,
  TID_IO,
  // The main thread of a renderer process; the threads above belong to the browser process.
  TID_RENDERER,
} cef_thread_id_t;

typedef enum {
  PID_BROWSER,
  PID_RENDERER,
} cef_process_id_t;

typedef enum {
  TS_ABNORMAL_TERMINATION,
  TS_PROCESS_WAS_KILLED,
  TS_PROCESS_CRASHED,
  TS_PROCESS_OOM,
} cef_termination_status_t;

typedef enum {
  // Differs from VTYPE_NULL, which is a real item that holds null.
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST,
} cef_value_type_t;

// One bit each, so they can be combined: READONLY with DONTDELETE is 1 | 4 = 5.
typedef enum {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2
} cef_v8_propertyattribute_t;

// Chromium's net error numbers.
typedef enum {
  // Success is zero and the errors are negative. ERR_IO_PENDING is negative too, but means that
  // the operation has not finished yet.
  ERR_NONE = 0,
  ERR_IO_PENDING = -1,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_INVALID_ARGUMENT = -4,
  ERR_INVALID_HANDLE = -5,
  ERR_FILE_NOT_FOUND = -6,
  ERR_TIMED_OUT = -7,
  ERR_FILE_TOO_BIG = -8,
  ERR_UNEXPECTED = -9,
  ERR_ACCESS_DENIED = -10,
  ERR_NOT_IMPLEMENTED = -11,
  ERR_INSUFFICIENT_RESOURCES = -12,
  ERR_OUT_OF_MEMORY = -13,
  // The hundreds group the causes: -100 for connections, -200 for certificates, -300 for URLs and
  // HTTP, -400 for the cache. The gaps are part of the numbering, so each constant needs its
  // explicit value.
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_CONNECTION_ABORTED = -103,
  ERR_CONNECTION_FAILED = -104,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INTERNET_DISCONNECTED = -106,
  ERR_SSL_PROTOCOL_ERROR = -107,
  ERR_ADDRESS_INVALID = -108,
  ERR_ADDRESS_UNREACHABLE = -109,
  ERR_CONNECTION_TIMED_OUT = -118,
  ERR_CERT_COMMON_NAME_INVALID = -200,
  ERR_CERT_DATE_INVALID = -201,
  ERR_CERT_AUTHORITY_INVALID = -202,
  ERR_CERT_UNABLE_TO_CHECK_REVOCATION = -205,
  ERR_CERT_REVOKED = -206,
  ERR_CERT_INVALID = -207,
  ERR_INVALID_URL = -300,
  ERR_DISALLOWED_URL_SCHEME = -301,
  ERR_UNKNOWN_URL_SCHEME = -302,
  ERR_TOO_MANY_REDIRECTS = -310,
  ERR_UNSAFE_REDIRECT = -311,
  ERR_UNSAFE_PORT = -312,
  ERR_INVALID_RESPONSE = -320,
  ERR_INVALID_CHUNKED_ENCODING = -321,
  ERR_METHOD_NOT_SUPPORTED = -322,
  ERR_UNEXPECTED_PROXY_AUTH = -323,
  ERR_EMPTY_RESPONSE = -324,
  ERR_RESPONSE_HEADERS_TOO_BIG = -325,
  ERR_CACHE_MISS = -400,
  ERR_INSECURE_RESPONSE = -501,
} cef_errorcode_t;

// The transition of a navigation: a source value and qualifier flags.
typedef enum {
  TT_LINK = 0,
  TT_EXPLICIT = 1,
  TT_AUTO_BOOKMARK = 2,
  TT_AUTO_SUBFRAME = 3,
  TT_MANUAL_SUBFRAME = 4,
  TT_GENERATED = 5,
  TT_AUTO_TOPLEVEL = 6,
  TT_FORM_SUBMIT = 7,
  TT_RELOAD = 8,
  TT_KEYWORD = 9,
  TT_KEYWORD_GENERATED = 10,
  // Splits off the source in the low byte. For 0x10000001 it gives 1, TT_EXPLICIT, while
  // TT_QUALIFIER_MASK gives 0x10000000, TT_CHAIN_START_FLAG. Compare sources only after masking.
  TT_SOURCE_MASK = 0xFF,
  TT_BLOCKED_FLAG = 0x00800000,
  TT_FORWARD_BACK_FLAG = 0x01000000,
  TT_DIRECT_LOAD_FLAG = 0x02000000,
  TT_CHAIN_START_FLAG = 0x10000000,
  TT_CHAIN_END_FLAG = 0x20000000,
  TT_CLIENT_REDIRECT_FLAG = 0x40000000,
  // This is the sign bit of a 32-bit int, so test for it with `&` against zero and not with `> 0`.
  TT_SERVER_REDIRECT_FLAG = 0x80000000,
  // The client and server redirect flags together; a non-zero `&` means at least one of them is
  // set.
  TT_IS_REDIRECT_MASK = 0xC0000000,
  TT_QUALIFIER_MASK = 0xFFFFFF00,
} cef_transition_type_t;

// Bit flags for CefURIDecode(); UU_NORMAL with UU_SPACES is 1 | 2 = 3.
typedef enum {
  UU_NONE = 0,
  UU_NORMAL = 1 << 0,
  UU_SPACES = 1 << 1,
  UU_PATH_SEPARATORS = 1 << 2,
  UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS = 1 << 3,
  UU_SPOOFING_AND_CONTROL_CHARS = 1 << 4,
  UU_REPLACE_PLUS_WITH_SPACE = 1 << 5,
} cef_uri_unescape_rule_t;

// The strings follow the ownership rules of cef_string_t, so whoever fills a cookie also has to
// clear them. The two flags are ints, with non-zero for true.
typedef struct _cef_cookie_t {
  cef_string_t name;
  cef_string_t value;
  cef_string_t domain;
  cef_string_t path;
  int secure;
  int httponly;
} cef_cookie_t;

#ifdef __cplusplus
}
#endif

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_H_
