/*
 * Checks how FillEngineSettings turns a qln_cef_init_params record and a directory into
 * CefSettings. The tests start from Record, which makes an otherwise zeroed record with a chosen
 * size and a port, change the fields under test, run the fill on fresh settings and read the
 * strings back through Text. Between them they cover the fixed values, empty and overlong texts,
 * the record size that admits the port, and the subprocess path built from the directory.
 */
#include <cstring>
#include <string>

#include "engine_startup.h"
#include "gtest/gtest.h"
#include "guarded_memory.h"

namespace qln {
namespace {

// Wraps the C string field without taking it over and converts it to UTF-8, so that expectations
// can be plain narrow literals.
std::string Text(const cef_string_t& field) {
  return CefString(&field).ToString();
}

// Zeroing leaves the texts null with length 0. The port is set whatever the size, so a fill that
// ignored `size` would show up as 8088.
qln_cef_init_params Record(uint32_t size) {
  qln_cef_init_params params = {};
  params.size = size;
  params.remote_debugging_port = 8088;
  return params;
}

TEST(EngineSettingsTest, FixedSettingsAndNothingBeyondTheListedFields) {
  CefSettings settings;
  qln_cef_init_params params = Record(36);
  params.log_file = "C:\\log.txt";
  // Lengths count the bytes without the terminating NUL: "C:\log.txt" has 10, "C:\cache" 8 and
  // "agent/1" 7.
  params.log_file_length = 10;
  params.cache_path = "C:\\cache";
  params.cache_path_length = 8;
  params.user_agent = "agent/1";
  params.user_agent_length = 7;
  FillEngineSettings(params, true, "C:\\App\\bin", settings);

  EXPECT_EQ(1, settings.no_sandbox);
  EXPECT_EQ(1, settings.chrome_runtime);
  EXPECT_EQ(1, settings.multi_threaded_message_loop);
  EXPECT_EQ("C:\\App\\bin\\pagehost.exe",
            Text(settings.browser_subprocess_path));
  EXPECT_EQ("C:\\log.txt", Text(settings.log_file));
  // With a log file given the severity stays at the default; the next test shows that without one
  // logging is disabled.
  EXPECT_EQ(LOGSEVERITY_DEFAULT, settings.log_severity);
  EXPECT_EQ("C:\\cache", Text(settings.cache_path));
  EXPECT_EQ("agent/1", Text(settings.user_agent));
  EXPECT_EQ(8088, settings.remote_debugging_port);

  // Every other field keeps its fresh value.
  cef_settings_t rest = settings;
  // The fields checked above are put back to zero so that one comparison can cover the remaining
  // ones. `rest` is a plain struct copy, so clearing its strings frees nothing and `settings`
  // still owns the text.
  rest.no_sandbox = rest.chrome_runtime = rest.multi_threaded_message_loop = 0;
  rest.browser_subprocess_path = rest.log_file = rest.cache_path =
      rest.user_agent = cef_string_t();
  rest.log_severity = LOGSEVERITY_DEFAULT;
  rest.remote_debugging_port = 0;
  cef_settings_t fresh = {};
  // The CefSettings constructor stores the struct size, so the zeroed reference needs the same
  // value to match.
  fresh.size = sizeof(cef_settings_t);
  EXPECT_EQ(0, std::memcmp(&fresh, &rest, sizeof(cef_settings_t)));
}

TEST(EngineSettingsTest, EmptyTextsLeaveTheirSettingsEmpty) {
  const char junk[] = "never read";
  // A text is empty when either half is missing: {nullptr, 10} must not be read despite its
  // length, and {junk, 0} must not be read despite its pointer.
  struct Case {
    const char* data;
    uint32_t length;
  } const cases[] = {{nullptr, 0}, {nullptr, 10}, {junk, 0}};
  for (const Case& c : cases) {
    CefSettings settings;
    qln_cef_init_params params = Record(32);
    params.log_file = params.cache_path = params.user_agent = c.data;
    params.log_file_length = params.cache_path_length =
        params.user_agent_length = c.length;
    FillEngineSettings(params, false, "C:\\d", settings);
    // No usable log file means no logging at all, not logging to some default place.
    EXPECT_EQ(LOGSEVERITY_DISABLE, settings.log_severity);
    EXPECT_EQ("", Text(settings.log_file));
    EXPECT_EQ("", Text(settings.cache_path));
    EXPECT_EQ("", Text(settings.user_agent));
    EXPECT_EQ(0, settings.chrome_runtime);
  }
}

// The port counts only from size 36 on: 35 ends one byte short and gives 0 like the older size 32.
// The two largest sizes would be negative as signed numbers and fall below 36, so they hold the
// comparison to unsigned.
TEST(EngineSettingsTest, PortIsReadOnlyWhenSizeCoversIt) {
  struct Case {
    uint32_t size;
    uint16_t port;
    // Wider than the port on purpose: 65535 has to arrive as 65535, not as -1.
    int expected;
  } const cases[] = {
      {0, 8088, 0},
      {32, 8088, 0},
      {35, 8088, 0},
      {36, 8088, 8088},
      {36, 0, 0},
      {36, 65535, 65535},
      {0x80000000u, 8088, 8088},
      {0xFFFFFFFFu, 8088, 8088},
  };
  for (const Case& c : cases) {
    CefSettings settings;
    qln_cef_init_params params = Record(c.size);
    params.remote_debugging_port = c.port;
    FillEngineSettings(params, false, "C:\\d", settings);
    EXPECT_EQ(c.expected, settings.remote_debugging_port) << "size " << c.size;
  }
}

// The path is the directory, a backslash and the program name, with nothing trimmed or checked: an
// empty directory leaves the leading backslash. UTF-8 input becomes UTF-16, so the bytes C3 A9
// have to come out as the one character U+00E9.
TEST(EngineSettingsTest, SubprocessPathKeepsEveryCharacter) {
  struct Case {
    std::string directory;
    std::wstring path;
  } const cases[] = {
      {"", L"\\pagehost.exe"},
      {"C:", L"C:\\pagehost.exe"},
      {"\\\\server\\share", L"\\\\server\\share\\pagehost.exe"},
      {"C:\\Caf\xC3\xA9\\\xE4\xB8\xAD\xE6\x96\x87",
       L"C:\\Caf\u00E9\\\u4E2D\u6587\\pagehost.exe"},
  };
  for (const Case& c : cases) {
    CefSettings settings;
    FillEngineSettings(Record(32), false, c.directory, settings);
    EXPECT_EQ(c.path, CefString(&settings.browser_subprocess_path).ToWString());
  }
}

// A text that cannot be copied counts as empty: the engine starts without
// that setting, and nothing is read through its pointer.
TEST(EngineSettingsTest, TextTooLongToCopyIsLeftOut) {
  // Only three bytes are readable, so a fill that trusted either huge length would fault here
  // instead of failing an expectation.
  qln_test::GuardedMemory memory(3);
  std::memcpy(memory.data(), "abc", 3);
  const char* short_buffer = static_cast<const char*>(memory.data());
  CefSettings settings;
  qln_cef_init_params params = Record(36);
  params.log_file = short_buffer;
  params.log_file_length = 0x80000000u;
  params.cache_path = short_buffer;
  // A valid text between two refused ones shows that dropping one setting does not stop the others
  // from being filled.
  params.cache_path_length = 3;
  params.user_agent = short_buffer;
  params.user_agent_length = 0xFFFFFFFFu;
  FillEngineSettings(params, false, "C:\\d", settings);
  // A refused log file counts as none, so logging is disabled just as for an empty text.
  EXPECT_EQ(LOGSEVERITY_DISABLE, settings.log_severity);
  EXPECT_EQ("", Text(settings.log_file));
  EXPECT_EQ("abc", Text(settings.cache_path));
  EXPECT_EQ("", Text(settings.user_agent));
  EXPECT_EQ(8088, settings.remote_debugging_port);
}

}  // namespace
}  // namespace qln
