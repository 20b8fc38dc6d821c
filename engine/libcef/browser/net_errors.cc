#include "libcef/browser/net_errors.h"

#include <winhttp.h>

namespace cef_engine {

std::string NetErrorName(int error) {
  switch (error) {
    case kNetOk:
      return "";
    case kNetAborted:
      return "ERR_ABORTED";
    case kNetInvalidArgument:
      return "ERR_INVALID_ARGUMENT";
    case kNetFileNotFound:
      return "ERR_FILE_NOT_FOUND";
    case kNetTimedOut:
      return "ERR_TIMED_OUT";
    case kNetConnectionClosed:
      return "ERR_CONNECTION_CLOSED";
    case kNetConnectionReset:
      return "ERR_CONNECTION_RESET";
    case kNetConnectionRefused:
      return "ERR_CONNECTION_REFUSED";
    case kNetConnectionAborted:
      return "ERR_CONNECTION_ABORTED";
    case kNetConnectionFailed:
      return "ERR_CONNECTION_FAILED";
    case kNetNameNotResolved:
      return "ERR_NAME_NOT_RESOLVED";
    case kNetInternetDisconnected:
      return "ERR_INTERNET_DISCONNECTED";
    case kNetSslProtocolError:
      return "ERR_SSL_PROTOCOL_ERROR";
    case kNetAddressUnreachable:
      return "ERR_ADDRESS_UNREACHABLE";
    case kNetCertInvalid:
      return "ERR_CERT_INVALID";
    case kNetInvalidUrl:
      return "ERR_INVALID_URL";
    case kNetUnknownUrlScheme:
      return "ERR_UNKNOWN_URL_SCHEME";
    case kNetTooManyRedirects:
      return "ERR_TOO_MANY_REDIRECTS";
    case kNetInvalidResponse:
      return "ERR_INVALID_RESPONSE";
    case kNetEmptyResponse:
      return "ERR_EMPTY_RESPONSE";
    default:
      return "ERR_FAILED";
  }
}

int NetErrorFromWinHttp(DWORD winhttp_error) {
  switch (winhttp_error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return kNetNameNotResolved;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return kNetConnectionRefused;
    case ERROR_WINHTTP_TIMEOUT:
      return kNetTimedOut;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return kNetConnectionReset;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case ERROR_WINHTTP_HEADER_NOT_FOUND:
      return kNetInvalidResponse;
    case ERROR_WINHTTP_INVALID_URL:
      return kNetInvalidUrl;
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return kNetUnknownUrlScheme;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return kNetCertInvalid;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return kNetAborted;
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return kNetTooManyRedirects;
    default:
      return kNetFailed;
  }
}

}  // namespace cef_engine
