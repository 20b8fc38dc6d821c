/*
 * Translates Windows error codes into the engine's net error numbers, and those numbers into their
 * ERR_ names. Each direction is a linear search through a constant table with a general failure as
 * its fallback, so an unlisted code still yields a usable answer. A failed WinHTTP call passes
 * through the first table, and the resulting number can then be given to NetErrorName.
 */
#include "libcef/browser/net_errors.h"

#include <winerror.h>
#include <winhttp.h>

namespace cef_engine {

namespace {

struct NamedError {
  int error;
  const char* name;
};

// kNetOk and kNetFailed are left out on purpose of the lookup: NetErrorName answers the first
// before searching and covers the second with its fallback. Each constant appears once, so the
// order of the rows does not matter.
constexpr NamedError kNames[] = {
    {kNetAborted, "ERR_ABORTED"},
    {kNetInvalidArgument, "ERR_INVALID_ARGUMENT"},
    {kNetFileNotFound, "ERR_FILE_NOT_FOUND"},
    {kNetTimedOut, "ERR_TIMED_OUT"},
    {kNetConnectionClosed, "ERR_CONNECTION_CLOSED"},
    {kNetConnectionReset, "ERR_CONNECTION_RESET"},
    {kNetConnectionRefused, "ERR_CONNECTION_REFUSED"},
    {kNetConnectionAborted, "ERR_CONNECTION_ABORTED"},
    {kNetConnectionFailed, "ERR_CONNECTION_FAILED"},
    {kNetNameNotResolved, "ERR_NAME_NOT_RESOLVED"},
    {kNetInternetDisconnected, "ERR_INTERNET_DISCONNECTED"},
    {kNetSslProtocolError, "ERR_SSL_PROTOCOL_ERROR"},
    {kNetAddressUnreachable, "ERR_ADDRESS_UNREACHABLE"},
    {kNetConnectionTimedOut, "ERR_CONNECTION_TIMED_OUT"},
    {kNetCertCommonNameInvalid, "ERR_CERT_COMMON_NAME_INVALID"},
    {kNetCertDateInvalid, "ERR_CERT_DATE_INVALID"},
    {kNetCertAuthorityInvalid, "ERR_CERT_AUTHORITY_INVALID"},
    {kNetCertUnableToCheckRevocation, "ERR_CERT_UNABLE_TO_CHECK_REVOCATION"},
    {kNetCertRevoked, "ERR_CERT_REVOKED"},
    {kNetCertInvalid, "ERR_CERT_INVALID"},
    {kNetInvalidUrl, "ERR_INVALID_URL"},
    {kNetUnknownUrlScheme, "ERR_UNKNOWN_URL_SCHEME"},
    {kNetTooManyRedirects, "ERR_TOO_MANY_REDIRECTS"},
    {kNetInvalidResponse, "ERR_INVALID_RESPONSE"},
    {kNetEmptyResponse, "ERR_EMPTY_RESPONSE"},
};

// Pairs a system code with a net error. Several codes may share one result, as
// ERROR_WINHTTP_TIMEOUT and WSAETIMEDOUT do, so the mapping cannot be reversed. Socket and WinHTTP
// codes lie in separate number ranges and can therefore share a table.
struct MappedError {
  DWORD system_error;
  int error;
};

// WinHTTP reports what the socket said for some failures (a reset, under
// Wine), so socket errors are mapped by meaning too.
constexpr MappedError kWinHttpErrors[] = {
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, kNetNameNotResolved},
    {WSAHOST_NOT_FOUND, kNetNameNotResolved},
    {WSANO_DATA, kNetNameNotResolved},
    {ERROR_WINHTTP_CANNOT_CONNECT, kNetConnectionRefused},
    {WSAECONNREFUSED, kNetConnectionRefused},
    {ERROR_WINHTTP_TIMEOUT, kNetConnectionTimedOut},
    {WSAETIMEDOUT, kNetConnectionTimedOut},
    {ERROR_WINHTTP_CONNECTION_ERROR, kNetConnectionReset},
    {WSAECONNRESET, kNetConnectionReset},
    {WSAENETRESET, kNetConnectionReset},
    {WSAECONNABORTED, kNetConnectionAborted},
    {WSAEDISCON, kNetConnectionClosed},
    {WSAESHUTDOWN, kNetConnectionClosed},
    {WSAENETUNREACH, kNetAddressUnreachable},
    {WSAEHOSTUNREACH, kNetAddressUnreachable},
    {WSAENETDOWN, kNetInternetDisconnected},
    // The server closed the connection before a status line.
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, kNetEmptyResponse},
    {ERROR_WINHTTP_HEADER_NOT_FOUND, kNetInvalidResponse},
    {ERROR_WINHTTP_INVALID_URL, kNetInvalidUrl},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, kNetUnknownUrlScheme},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, kNetCertCommonNameInvalid},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, kNetCertDateInvalid},
    {ERROR_WINHTTP_SECURE_INVALID_CA, kNetCertAuthorityInvalid},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, kNetCertUnableToCheckRevocation},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, kNetCertRevoked},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, kNetCertInvalid},
    {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, kNetCertInvalid},
    {ERROR_WINHTTP_SECURE_FAILURE, kNetCertInvalid},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, kNetSslProtocolError},
    {ERROR_WINHTTP_OPERATION_CANCELLED, kNetAborted},
    {ERROR_WINHTTP_REDIRECT_FAILED, kNetTooManyRedirects},
};

}  // namespace

// Gives an empty string for kNetOk. A net error added without a row in kNames reads as
// "ERR_FAILED", the same as a general failure, so the table has to grow with the constants.
std::string NetErrorName(int error) {
  if (error == kNetOk)
    return "";
  for (const NamedError& named : kNames) {
    if (named.error == error)
      return named.name;
  }
  return "ERR_FAILED";
}

// For example, WSAECONNRESET becomes kNetConnectionReset, which NetErrorName turns into
// "ERR_CONNECTION_RESET". A code of 0 has no row and yields kNetFailed, so a call that failed
// without leaving a cause is still reported as a failure.
int NetErrorFromWinHttp(DWORD winhttp_error) {
  for (const MappedError& mapped : kWinHttpErrors) {
    if (mapped.system_error == winhttp_error)
      return mapped.error;
  }
  return kNetFailed;
}

}  // namespace cef_engine
