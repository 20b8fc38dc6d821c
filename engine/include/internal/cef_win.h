/*
 * Gives the process instance and the parameters of a new browser window their C++ form on Windows.
 * CefWindowInfo takes its zeroing, string ownership and copying from CefSizelessStructBase by way
 * of CefWindowInfoTraits. A caller then uses SetAsChild or SetAsPopup to fill in style, parent and
 * bounds before passing the record to browser creation.
 */
#ifndef CEF_INCLUDE_INTERNAL_CEF_WIN_H_
#define CEF_INCLUDE_INTERNAL_CEF_WIN_H_

#include "include/internal/cef_types_win.h"
#include "include/internal/cef_types_wrappers.h"

class CefMainArgs : public cef_main_args_t {
 public:
  CefMainArgs() : cef_main_args_t{nullptr} {}
  explicit CefMainArgs(const cef_main_args_t& r) : cef_main_args_t(r) {}
  explicit CefMainArgs(HINSTANCE hInstance) : cef_main_args_t{hInstance} {}
};

struct CefWindowInfoTraits {
  typedef cef_window_info_t struct_type;

  static void clear(struct_type* s) { cef_string_clear(&s->window_name); }

  static void set(const struct_type* src, struct_type* target) {
    target->ex_style = src->ex_style;
    CefStringCopyField(src->window_name, &target->window_name);
    target->style = src->style;
    target->bounds = src->bounds;
    target->parent_window = src->parent_window;
    target->menu = src->menu;
    target->windowless_rendering_enabled = src->windowless_rendering_enabled;
    target->shared_texture_enabled = src->shared_texture_enabled;
    target->external_begin_frame_enabled = src->external_begin_frame_enabled;
    target->window = src->window;
  }
};

class CefWindowInfo : public CefSizelessStructBase<CefWindowInfoTraits> {
 public:
  typedef CefSizelessStructBase<CefWindowInfoTraits> parent;

  CefWindowInfo() : parent() {}
  explicit CefWindowInfo(const cef_window_info_t& r) : parent(r) {}
  CefWindowInfo(const CefWindowInfo& r) : parent(r) {}

  // The default calls the base class operator, so window_name is still copied deeply.
  CefWindowInfo& operator=(const CefWindowInfo&) = default;
  CefWindowInfo& operator=(const cef_window_info_t& r) {
    parent::operator=(r);
    return *this;
  }

  // Leaves ex_style, window_name and menu alone, so a reused record keeps the earlier values.
  void SetAsChild(CefWindowHandle parent_handle, const CefRect& windowBounds) {
    style =
        WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent_handle;
    bounds = windowBounds;
  }

  void SetAsPopup(CefWindowHandle parent_handle, const CefString& windowName) {
    style =
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent_handle;
    // With an overlapped style, CW_USEDEFAULT in x and width lets Windows choose the position and
    // the size.
    bounds.x = CW_USEDEFAULT;
    bounds.y = CW_USEDEFAULT;
    bounds.width = CW_USEDEFAULT;
    bounds.height = CW_USEDEFAULT;
    // Copies the text, so windowName may go away after the call.
    cef_string_set(windowName.c_str(), windowName.length(), &window_name, 1);
  }
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_WIN_H_
