#include "process_kind.h"

#include <windows.h>

#include <string>

#include "include/cef_command_line.h"

namespace {

constexpr char kTypeSwitch[] = "type";
constexpr char kRendererType[] = "renderer";

}  // namespace

ProcessKind DetectProcessKind() {
  return DetectProcessKindFromCommandLine(GetCommandLineW());
}

ProcessKind DetectProcessKindFromCommandLine(const wchar_t* command_line) {
  // Null when libcef.dll is of another API version: then nothing is asked of
  // it at all.
  CefRefPtr<CefCommandLine> parsed = CefCommandLine::CreateCommandLine();
  if (!parsed)
    return kOther;
  parsed->InitFromString(command_line ? CefString(command_line) : CefString());
  if (!parsed->HasSwitch(kTypeSwitch))
    return kOther;
  // Byte for byte: "Renderer" or "renderer " are other kinds.
  const std::string type = parsed->GetSwitchValue(kTypeSwitch).ToString();
  return type == kRendererType ? kRenderer : kOther;
}
