// A process message's arguments as one text, "a|b|c", for test expectations.
#ifndef QLN_TESTS_ENGINE_RENDERER_MESSAGE_TEXT_H_
#define QLN_TESTS_ENGINE_RENDERER_MESSAGE_TEXT_H_

#include <string>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

// Arguments true, 7 and "x" give "true|7|x"; an empty list gives an empty text.
inline std::string ArgumentsText(CefRefPtr<CefProcessMessage> message) {
  std::string text;
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  for (size_t i = 0; i < args->GetSize(); ++i) {
    if (i)
      text += "|";
    switch (args->GetType(i)) {
      case VTYPE_BOOL:
        text += args->GetBool(i) ? "true" : "false";
        break;
      case VTYPE_INT:
        text += std::to_string(args->GetInt(i));
        break;
      case VTYPE_DOUBLE:
        // std::to_string writes six decimals, so 1.5 reads as 1.500000 in an expectation.
        text += std::to_string(args->GetDouble(i));
        break;
      case VTYPE_STRING:
        text += args->GetString(i).ToString();
        break;
      default:
        // Types without a case of their own, such as nested lists, read as null too.
        text += "null";
    }
  }
  return text;
}

#endif  // QLN_TESTS_ENGINE_RENDERER_MESSAGE_TEXT_H_
