// The records' layout is what CEF 101's binaries expect on 32-bit x86; the
// wrappers start zeroed and own their strings.
#include <cstddef>

#include "gtest/gtest.h"
#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"

namespace {

// The offsets below count pointer-sized members, so they hold only when pointers and size_t take
// four bytes. A mismatch stops the build instead of failing a test.
static_assert(sizeof(void*) == 4, "these layouts are the 32-bit ones");
static_assert(offsetof(cef_settings_t, no_sandbox) == 4, "");
static_assert(offsetof(cef_settings_t, chrome_runtime) == 44, "");
static_assert(offsetof(cef_settings_t, multi_threaded_message_loop) == 48, "");
static_assert(offsetof(cef_settings_t, user_agent) == 108, "");
static_assert(offsetof(cef_settings_t, background_color) == 208, "");
static_assert(offsetof(cef_settings_t, accept_language_list) == 212, "");
static_assert(offsetof(cef_browser_settings_t, standard_font_family) == 8, "");
static_assert(offsetof(cef_browser_settings_t, default_encoding) == 96, "");
static_assert(offsetof(cef_browser_settings_t, background_color) == 156, "");
static_assert(offsetof(cef_browser_settings_t, accept_language_list) == 160,
              "");
static_assert(sizeof(cef_window_info_t) == 60, "");
static_assert(sizeof(cef_main_args_t) == 4, "");

template <typename Record>
bool ZeroAfterSize(const Record& record) {
  // The check starts after the leading size field, which is never zero in a fresh record, and
  // reads raw bytes, so padding between members has to be zero as well.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = sizeof(size_t); i < sizeof(Record); ++i) {
    if (bytes[i])
      return false;
  }
  return true;
}

TEST(RecordsTest, FreshSettingsAreZeroWithTheirSize) {
  CefSettings settings;
  EXPECT_EQ(240u, settings.size);
  // Naming the C type makes sizeof(Record) measure the C record and not the wrapper class around
  // it.
  EXPECT_TRUE(ZeroAfterSize<cef_settings_t>(settings));
  CefBrowserSettings browser_settings;
  EXPECT_EQ(176u, browser_settings.size);
  EXPECT_TRUE(ZeroAfterSize<cef_browser_settings_t>(browser_settings));
}

TEST(RecordsTest, CopiesOwnTheirStrings) {
  CefSettings settings;
  CefString(&settings.log_file) = "C:\\one.log";
  settings.log_severity = LOGSEVERITY_WARNING;
  CefSettings copy = settings;
  // Changing the source after the copy shows whether the two share a buffer: the copy must still
  // read one.log.
  CefString(&settings.log_file) = "C:\\two.log";
  EXPECT_EQ("C:\\one.log", CefString(&copy.log_file).ToString());
  EXPECT_EQ(LOGSEVERITY_WARNING, copy.log_severity);
  // Different addresses prove that each record has its own buffer, even where the texts would
  // match.
  EXPECT_NE(settings.log_file.str, copy.log_file.str);

  // Here the target already holds a string, so assignment has to replace one.log, unlike the copy
  // construction above.
  copy = settings;
  EXPECT_EQ("C:\\two.log", CefString(&copy.log_file).ToString());
  // Reset releases the strings but must leave the size field filled in, as in a fresh record.
  settings.Reset();
  EXPECT_EQ(nullptr, settings.log_file.str);
  EXPECT_EQ(240u, settings.size);
}

TEST(RecordsTest, WindowInfoSetAsChild) {
  CefWindowInfo info;
  // A made-up handle is enough, because the test only compares the stored value.
  HWND parent = reinterpret_cast<HWND>(0x1234);
  // The negative width checks that the rectangle is stored as given, without clamping.
  info.SetAsChild(parent, CefRect(1, 2, -3, 4));
  EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                               WS_TABSTOP | WS_VISIBLE),
            info.style);
  EXPECT_EQ(parent, info.parent_window);
  EXPECT_EQ(CefRect(1, 2, -3, 4), CefRect(info.bounds));
  EXPECT_EQ(0u, info.ex_style);
  CefWindowInfo copy = info;
  EXPECT_EQ(parent, copy.parent_window);
}

}  // namespace
