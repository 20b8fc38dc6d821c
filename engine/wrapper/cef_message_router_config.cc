/*
 * Sets the default names of the page's query and cancel functions.
 */
#include "include/wrapper/cef_message_router.h"

CefMessageRouterConfig::CefMessageRouterConfig()
    : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}
