// Chromium's network error numbers as the engine reports them.
#ifndef CEF_LIBCEF_BROWSER_NET_ERRORS_H_
#define CEF_LIBCEF_BROWSER_NET_ERRORS_H_

#include <windows.h>

#include <string>

namespace cef_engine {

enum NetError {
  kNetOk = 0,
  kNetFailed = -2,
  kNetAborted = -3,
  kNetInvalidArgument = -4,
  kNetFileNotFound = -6,
  kNetTimedOut = -7,
  kNetConnectionClosed = -100,
  kNetConnectionReset = -101,
  kNetConnectionRefused = -102,
  kNetConnectionAborted = -103,
  kNetConnectionFailed = -104,
  kNetNameNotResolved = -105,
  kNetInternetDisconnected = -106,
  kNetSslProtocolError = -107,
  kNetAddressUnreachable = -109,
  kNetConnectionTimedOut = -118,
  kNetCertCommonNameInvalid = -200,
  kNetCertDateInvalid = -201,
  kNetCertAuthorityInvalid = -202,
  kNetCertUnableToCheckRevocation = -205,
  kNetCertRevoked = -206,
  kNetCertInvalid = -207,
  kNetInvalidUrl = -300,
  kNetUnknownUrlScheme = -302,
  kNetTooManyRedirects = -310,
  kNetInvalidResponse = -320,
  kNetEmptyResponse = -324,
};

// "ERR_NAME_NOT_RESOLVED" for -105; "ERR_FAILED" for numbers without a name.
std::string NetErrorName(int error);

// The Chromium error for a failed WinHTTP call: WinHTTP's own errors, and the
// socket errors it passes through.
int NetErrorFromWinHttp(DWORD winhttp_error);

}  // namespace cef_engine

#endif  // CEF_LIBCEF_BROWSER_NET_ERRORS_H_
