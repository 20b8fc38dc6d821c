// The loaders' failures as Chromium names them: every WinHTTP or socket error
// the engine can meet, mapped to its net error and short name.
#include <windows.h>
#include <winhttp.h>

#include <gtest/gtest.h>

#include "libcef/browser/net_errors.h"

namespace cef_engine {
namespace {

// Each row goes through two steps, system error to net error and then net error to name. The
// mapping is many-to-one: ERROR_WINHTTP_SECURE_INVALID_CERT and ERROR_WINHTTP_SECURE_FAILURE both
// give -207, so a net error can't be turned back into the system error it came from.
TEST(NetErrorsTest, WinHttpAndSocketErrorsMapToChromiumErrors) {
  struct Case {
    // Holds WinHTTP and Winsock codes alike. Their numeric ranges don't overlap (WinHTTP codes
    // start at 12000, the WSA ones lie below), so one function can take either without being told
    // the source.
    DWORD system_error;
    int error;
    const char* name;
  } cases[] = {
      {ERROR_WINHTTP_CANNOT_CONNECT, -102, "ERR_CONNECTION_REFUSED"},
      {WSAECONNREFUSED, -102, "ERR_CONNECTION_REFUSED"},
      {ERROR_WINHTTP_TIMEOUT, -118, "ERR_CONNECTION_TIMED_OUT"},
      {WSAETIMEDOUT, -118, "ERR_CONNECTION_TIMED_OUT"},
      {WSAENETUNREACH, -109, "ERR_ADDRESS_UNREACHABLE"},
      {WSAEHOSTUNREACH, -109, "ERR_ADDRESS_UNREACHABLE"},
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, -105, "ERR_NAME_NOT_RESOLVED"},
      {WSAHOST_NOT_FOUND, -105, "ERR_NAME_NOT_RESOLVED"},
      {ERROR_WINHTTP_CONNECTION_ERROR, -101, "ERR_CONNECTION_RESET"},
      {WSAECONNRESET, -101, "ERR_CONNECTION_RESET"},
      {WSAEDISCON, -100, "ERR_CONNECTION_CLOSED"},
      {WSAECONNABORTED, -103, "ERR_CONNECTION_ABORTED"},
      {WSAENETDOWN, -106, "ERR_INTERNET_DISCONNECTED"},
      {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, -324, "ERR_EMPTY_RESPONSE"},
      {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, -302, "ERR_UNKNOWN_URL_SCHEME"},
      {ERROR_WINHTTP_INVALID_URL, -300, "ERR_INVALID_URL"},
      {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, -200,
       "ERR_CERT_COMMON_NAME_INVALID"},
      {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, -201, "ERR_CERT_DATE_INVALID"},
      {ERROR_WINHTTP_SECURE_INVALID_CA, -202, "ERR_CERT_AUTHORITY_INVALID"},
      {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, -205,
       "ERR_CERT_UNABLE_TO_CHECK_REVOCATION"},
      {ERROR_WINHTTP_SECURE_CERT_REVOKED, -206, "ERR_CERT_REVOKED"},
      {ERROR_WINHTTP_SECURE_INVALID_CERT, -207, "ERR_CERT_INVALID"},
      {ERROR_WINHTTP_SECURE_FAILURE, -207, "ERR_CERT_INVALID"},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, -107, "ERR_SSL_PROTOCOL_ERROR"},
      {ERROR_WINHTTP_REDIRECT_FAILED, -310, "ERR_TOO_MANY_REDIRECTS"},
      {ERROR_WINHTTP_OPERATION_CANCELLED, -3, "ERR_ABORTED"},
      {ERROR_WINHTTP_INTERNAL_ERROR, -2, "ERR_FAILED"},
  };
  for (const Case& c : cases) {
    // The rows share the same two checks, so the trace adds the system error's number to a failure
    // to tell which row broke.
    SCOPED_TRACE(c.system_error);
    const int error = NetErrorFromWinHttp(c.system_error);
    EXPECT_EQ(c.error, error);
    // Looks up the number the mapping returned, not the expected one, so this checks the chain a
    // caller would run.
    EXPECT_EQ(c.name, NetErrorName(error));
  }
}

// Covers codes that no row of the table above produces.
TEST(NetErrorsTest, FetchErrorsHaveTheirShortNames) {
  EXPECT_EQ("ERR_FILE_NOT_FOUND", NetErrorName(-6));
  // An unlisted code falls back to the generic name, the same one -2 has.
  EXPECT_EQ("ERR_FAILED", NetErrorName(-9999));
  // Zero means no error, so it has an empty name and not the fallback.
  EXPECT_EQ("", NetErrorName(0));
}

}  // namespace
}  // namespace cef_engine
