// C++ wrappers of the C records: a fresh one is zeroed with `size` set, a copy
// owns copies of the strings, and the destructor frees them.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include <cstring>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

typedef cef_thread_id_t CefThreadId;
typedef cef_process_id_t CefProcessId;
typedef cef_value_type_t CefValueType;
typedef cef_window_handle_t CefWindowHandle;
typedef cef_cursor_handle_t CefCursorHandle;
typedef cef_event_handle_t CefEventHandle;

// The final 1 asks for a copy, so dst gets a buffer of its own and src keeps its own. Constructors
// come here with dst zeroed, assignments with dst still holding an older string; uninitialized
// memory is not acceptable as dst.
inline void CefStringCopyField(const cef_string_t& src, cef_string_t* dst) {
  cef_string_set(src.str, src.length, dst, 1);
}

// Inherits from the C record and adds neither data members nor virtual functions, so a pointer to
// the wrapper serves as a pointer to the record. The traits class supplies struct_type,
// kStructSize, clear and set, and is the place where the individual fields are known.
template <class traits>
class CefStructBase : public traits::struct_type {
 public:
  typedef typename traits::struct_type struct_type;

  CefStructBase() { Init(); }
  // Init has to come first: set writes into existing string fields, and garbage pointers there
  // would be taken for strings to release.
  CefStructBase(const CefStructBase& r) {
    Init();
    traits::set(&r, this);
  }
  // Not explicit, so a raw C record converts to the wrapper by itself. The size written by Init is
  // then replaced by the one in r.
  CefStructBase(const struct_type& r) {
    Init();
    traits::set(&r, this);
  }
  ~CefStructBase() { traits::clear(this); }

  // Written out because the compiler's own version would copy the base record bytewise: two
  // wrappers would then point at the same string buffers and both destructors would free them.
  CefStructBase& operator=(const CefStructBase& r) {
    return operator=(static_cast<const struct_type&>(r));
  }
  CefStructBase& operator=(const struct_type& r) {
    // Without this test, self-assignment would hand the same string to CefStringCopyField as
    // source and destination, and releasing the old value would destroy the text about to be
    // copied.
    if (this != &r)
      traits::set(&r, this);
    return *this;
  }

  // Frees the strings and zeroes every field again.
  void Reset() {
    // The strings go first; zeroing the record before freeing them would lose the pointers and
    // leak the buffers.
    traits::clear(this);
    Init();
  }

 private:
  void Init() {
    // The cast names the C record as the target, and sizeof matches it. Zeroed string fields are
    // what makes a later set or clear valid on a fresh object.
    std::memset(static_cast<struct_type*>(this), 0, sizeof(struct_type));
    // Must follow the memset, which wipes size as well.
    this->size = traits::kStructSize;
  }
};

// For records without a size field.
template <class traits>
class CefSizelessStructBase : public traits::struct_type {
 public:
  typedef typename traits::struct_type struct_type;

  // Same life cycle as CefStructBase, but zeroing is the whole of the initialization, so the
  // traits need no kStructSize.
  CefSizelessStructBase() { Init(); }
  CefSizelessStructBase(const CefSizelessStructBase& r) {
    // As above, the string fields must be zeroed before set treats them as existing values.
    Init();
    traits::set(&r, this);
  }
  CefSizelessStructBase(const struct_type& r) {
    Init();
    traits::set(&r, this);
  }
  ~CefSizelessStructBase() { traits::clear(this); }

  CefSizelessStructBase& operator=(const CefSizelessStructBase& r) {
    // Forwards to the overload for the C record, so the self-assignment test and the deep copy
    // stay in one place.
    return operator=(static_cast<const struct_type&>(r));
  }
  CefSizelessStructBase& operator=(const struct_type& r) {
    if (this != &r)
      traits::set(&r, this);
    return *this;
  }

 private:
  void Init() {
    std::memset(static_cast<struct_type*>(this), 0, sizeof(struct_type));
  }
};

// The string fields listed in clear and in set must stay the same. A string missing from clear
// leaks when the wrapper dies; one missing from set is silently empty in a newly constructed copy.
struct CefSettingsTraits {
  typedef cef_settings_t struct_type;
  // The record's size as this build compiles it; Init stamps it on fresh settings.
  static constexpr size_t kStructSize = sizeof(struct_type);

  static void clear(struct_type* s) {
    cef_string_clear(&s->browser_subprocess_path);
    cef_string_clear(&s->framework_dir_path);
    cef_string_clear(&s->main_bundle_path);
    cef_string_clear(&s->cache_path);
    cef_string_clear(&s->root_cache_path);
    cef_string_clear(&s->user_data_path);
    cef_string_clear(&s->user_agent);
    cef_string_clear(&s->user_agent_product);
    cef_string_clear(&s->locale);
    cef_string_clear(&s->log_file);
    cef_string_clear(&s->javascript_flags);
    cef_string_clear(&s->resources_dir_path);
    cef_string_clear(&s->locales_dir_path);
    cef_string_clear(&s->accept_language_list);
    cef_string_clear(&s->cookieable_schemes_list);
  }

  // Copies member by member because a memcpy would overwrite the target's string pointers, leaking
  // their buffers, and leave both records owning the source's. Numbers are taken over unchanged,
  // with no defaults or range checks.
  static void set(const struct_type* src, struct_type* target) {
    // The source's size wins, even when it differs from sizeof(struct_type): a raw record whose
    // size was left at 0 gives a wrapper with size 0.
    target->size = src->size;
    target->no_sandbox = src->no_sandbox;
    CefStringCopyField(src->browser_subprocess_path,
                       &target->browser_subprocess_path);
    CefStringCopyField(src->framework_dir_path, &target->framework_dir_path);
    CefStringCopyField(src->main_bundle_path, &target->main_bundle_path);
    target->chrome_runtime = src->chrome_runtime;
    target->multi_threaded_message_loop = src->multi_threaded_message_loop;
    target->external_message_pump = src->external_message_pump;
    target->windowless_rendering_enabled = src->windowless_rendering_enabled;
    target->command_line_args_disabled = src->command_line_args_disabled;
    CefStringCopyField(src->cache_path, &target->cache_path);
    CefStringCopyField(src->root_cache_path, &target->root_cache_path);
    CefStringCopyField(src->user_data_path, &target->user_data_path);
    target->persist_session_cookies = src->persist_session_cookies;
    target->persist_user_preferences = src->persist_user_preferences;
    CefStringCopyField(src->user_agent, &target->user_agent);
    CefStringCopyField(src->user_agent_product, &target->user_agent_product);
    CefStringCopyField(src->locale, &target->locale);
    CefStringCopyField(src->log_file, &target->log_file);
    target->log_severity = src->log_severity;
    CefStringCopyField(src->javascript_flags, &target->javascript_flags);
    CefStringCopyField(src->resources_dir_path, &target->resources_dir_path);
    CefStringCopyField(src->locales_dir_path, &target->locales_dir_path);
    target->pack_loading_disabled = src->pack_loading_disabled;
    target->remote_debugging_port = src->remote_debugging_port;
    target->uncaught_exception_stack_size = src->uncaught_exception_stack_size;
    target->background_color = src->background_color;
    CefStringCopyField(src->accept_language_list,
                       &target->accept_language_list);
    CefStringCopyField(src->cookieable_schemes_list,
                       &target->cookieable_schemes_list);
    target->cookieable_schemes_exclude_defaults =
        src->cookieable_schemes_exclude_defaults;
  }
};

typedef CefStructBase<CefSettingsTraits> CefSettings;

// Follows the same contract as CefSettingsTraits: a new string field needs a line in both clear
// and set, a new plain field one in set.
struct CefBrowserSettingsTraits {
  typedef cef_browser_settings_t struct_type;
  static constexpr size_t kStructSize = sizeof(struct_type);

  static void clear(struct_type* s) {
    cef_string_clear(&s->standard_font_family);
    cef_string_clear(&s->fixed_font_family);
    cef_string_clear(&s->serif_font_family);
    cef_string_clear(&s->sans_serif_font_family);
    cef_string_clear(&s->cursive_font_family);
    cef_string_clear(&s->fantasy_font_family);
    cef_string_clear(&s->default_encoding);
    cef_string_clear(&s->accept_language_list);
  }

  // Zero is copied as zero, so a setting left untouched in a fresh record arrives untouched in the
  // copy, and its interpretation is left to the reader.
  static void set(const struct_type* src, struct_type* target) {
    target->size = src->size;
    target->windowless_frame_rate = src->windowless_frame_rate;
    CefStringCopyField(src->standard_font_family,
                       &target->standard_font_family);
    CefStringCopyField(src->fixed_font_family, &target->fixed_font_family);
    CefStringCopyField(src->serif_font_family, &target->serif_font_family);
    CefStringCopyField(src->sans_serif_font_family,
                       &target->sans_serif_font_family);
    CefStringCopyField(src->cursive_font_family, &target->cursive_font_family);
    CefStringCopyField(src->fantasy_font_family, &target->fantasy_font_family);
    target->default_font_size = src->default_font_size;
    target->default_fixed_font_size = src->default_fixed_font_size;
    target->minimum_font_size = src->minimum_font_size;
    target->minimum_logical_font_size = src->minimum_logical_font_size;
    CefStringCopyField(src->default_encoding, &target->default_encoding);
    target->remote_fonts = src->remote_fonts;
    target->javascript = src->javascript;
    target->javascript_close_windows = src->javascript_close_windows;
    target->javascript_access_clipboard = src->javascript_access_clipboard;
    target->javascript_dom_paste = src->javascript_dom_paste;
    target->image_loading = src->image_loading;
    target->image_shrink_standalone_to_fit =
        src->image_shrink_standalone_to_fit;
    target->text_area_resize = src->text_area_resize;
    target->tab_to_links = src->tab_to_links;
    target->local_storage = src->local_storage;
    target->databases = src->databases;
    target->webgl = src->webgl;
    target->background_color = src->background_color;
    CefStringCopyField(src->accept_language_list,
                       &target->accept_language_list);
    target->chrome_status_bubble = src->chrome_status_bubble;
  }
};

typedef CefStructBase<CefBrowserSettingsTraits> CefBrowserSettings;

// Owns no memory, so it needs no traits: the compiler's copy of the four integers is enough.
class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{0, 0, 0, 0} {}
  // Implicit on purpose of use: a plain cef_rect_t can be passed or compared where a CefRect is
  // expected.
  CefRect(const cef_rect_t& r) : cef_rect_t(r) {}
  CefRect(int x, int y, int width, int height)
      : cef_rect_t{x, y, width, height} {}

  // One dimension at or below zero is enough, so {5, 5, 10, 0} is empty, while a negative position
  // such as {-3, -3, 1, 1} is not.
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int x_val, int y_val, int width_val, int height_val) {
    x = x_val;
    y = y_val;
    width = width_val;
    height = height_val;
  }
  // Compares the raw numbers, so two empty rectangles can differ: {0, 0, 0, 0} is not equal to {5,
  // 5, 10, 0}.
  bool operator==(const CefRect& r) const {
    return x == r.x && y == r.y && width == r.width && height == r.height;
  }
  bool operator!=(const CefRect& r) const { return !(*this == r); }
};

// Has no kStructSize because CefSizelessStructBase does not ask for one. The four strings are
// owned by the record and must appear in both functions.
struct CefCookieTraits {
  typedef cef_cookie_t struct_type;

  static void clear(struct_type* s) {
    cef_string_clear(&s->name);
    cef_string_clear(&s->value);
    cef_string_clear(&s->domain);
    cef_string_clear(&s->path);
  }

  static void set(const struct_type* src, struct_type* target) {
    CefStringCopyField(src->name, &target->name);
    CefStringCopyField(src->value, &target->value);
    CefStringCopyField(src->domain, &target->domain);
    CefStringCopyField(src->path, &target->path);
    target->secure = src->secure;
    target->httponly = src->httponly;
  }
};

typedef CefSizelessStructBase<CefCookieTraits> CefCookie;

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
