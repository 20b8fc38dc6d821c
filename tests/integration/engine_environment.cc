/*
 * Starts the engine once for the whole test program and gives the tests helpers to open and close
 * browsers and to detect leftover objects. A global gtest environment loads the library, creates
 * the host window, initializes the engine and takes a first object count. A listener then renews
 * that count before each test, and WaitForBaselineObjects compares against it. The file-level
 * variables are filled during SetUp, so the accessors are meaningful only after it.
 */
#include "engine_environment.h"

#include <gtest/gtest.h>

#include <atomic>

#include "include/test/cef_test_probe.h"
#include "test_support.h"

namespace qln_test {

namespace {

HWND g_host_window = nullptr;
std::atomic<int> g_close_requests{0};
int g_baseline = 0;
std::wstring g_log_file;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  if (message == WM_CLOSE) {
    ++g_close_requests;
    return 0;  // The host decides when its window goes.
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// LiveObjects() once the count has stopped changing.
int SettledObjects() {
  // The first poll compares with -1, so a count must repeat before it passes as stable: 12, 9, 9
  // ends at the third poll. The result of the wait is ignored; after the timeout the count is
  // simply read as it stands.
  int last = -1;
  PumpUntil(
      [&last] {
        int now = cef_probe::LiveObjects();
        bool stable = now == last;
        last = now;
        return stable;
      },
      5000);
  PumpFor(300);
  return cef_probe::LiveObjects();
}

// Each test starts from its own baseline, so an object left behind fails only
// the test that left it.
class BaselinePerTest : public testing::EmptyTestEventListener {
 public:
  // Runs before the test's fixture is built, so objects the fixture makes are not part of the
  // baseline.
  void OnTestStart(const testing::TestInfo&) override {
    g_baseline = SettledObjects();
  }
};

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(Api().Load()) << "qln_cef.dll or one of its exports missing";
    g_host_window = CreateTestWindow(L"qln integration host", HostWindowProc);
    ASSERT_TRUE(g_host_window);
    g_log_file = MakeTempDir(L"qln-integration") + L"\\engine.log";
    // Must stay alive across initialize2, since params holds only a pointer into it and a length.
    const std::string log = ToUtf8(g_log_file);
    qln_cef_init_params params = QuietInitParams();
    params.log_file = log.data();
    params.log_file_length = static_cast<uint32_t>(log.size());
    Api().initialize2(&params);
    // The first queueing call makes the library object; every baseline
    // counts it, with the engine idle again.
    ASSERT_TRUE(Api().delete_all_cookies());
    g_baseline = SettledObjects();
    // gtest takes ownership of the appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new BaselinePerTest);
  }

  void TearDown() override {
    // The engine stops while the host window, parent of browsers opened with default parameters,
    // still exists.
    Api().shutdown();
    DestroyWindow(g_host_window);
  }
};

// Registers before main() reaches RUN_ALL_TESTS. gtest owns the object, so it must not be deleted
// here.
const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new Environment);

int FromHex(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// "%3D" becomes 3 * 16 + 13 = 61, the character '='. An incomplete or invalid escape is copied
// unchanged, and '+' stays '+', which matters because it is a Base64 digit.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 &&
        FromHex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(FromHex(text[i + 1]) * 16 +
                                      FromHex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Gathers 6 bits per character and emits a byte once 8 are there. For "TWE=", 19 and 22 give 1238,
// and 1238 >> 4 is 77, 'M'; the 4 then completes 'a', and the 2 bits left over are dropped.
// Characters outside the alphabet are skipped.
std::string Base64Decode(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    size_t index = kAlphabet.find(c);
    if (index == std::string::npos)
      continue;  // '=' padding.
    value = (value << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace

HWND EngineEnvironment::host_window() {
  return g_host_window;
}

int EngineEnvironment::host_close_requests() {
  return g_close_requests.load();
}

int EngineEnvironment::baseline_objects() {
  return g_baseline;
}

const std::wstring& EngineEnvironment::log_file() {
  return g_log_file;
}

bool OpenBrowser(HostBrowser* browser, const qln_cef_browser_params& params) {
  Api().browser_create3(&params);
  return browser->WaitCreated();
}

bool OpenBrowser(HostBrowser* browser) {
  return OpenBrowser(browser, browser->Params(EngineEnvironment::host_window()));
}

bool CloseBrowser(HostBrowser* browser) {
  // Returns at once when the library refuses the window, without waiting for a close.
  if (!Api().browser_destroy(browser->window()))
    return false;
  return browser->WaitClosed();
}

bool WaitForBaselineObjects(int timeout_ms) {
  return PumpUntil(
      [] {
        // At or below, since objects counted in the baseline may themselves go away during the
        // test.
        return cef_probe::LiveObjects() <= EngineEnvironment::baseline_objects();
      },
      timeout_ms);
}

// Escapes are resolved before Base64: otherwise the '%' of "%3D" would be skipped and its '3' and
// 'D' decoded as data. An address without the prefix gives an empty string.
std::string DecodeErrorPageUrl(const std::string& data_url) {
  const std::string prefix = "data:text/html;base64,";
  if (data_url.compare(0, prefix.size(), prefix) != 0)
    return std::string();
  return Base64Decode(PercentDecode(data_url.substr(prefix.size())));
}

}  // namespace qln_test
