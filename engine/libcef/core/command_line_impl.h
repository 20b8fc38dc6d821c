// CefCommandLine parsed the way Chromium does on Windows.
#ifndef CEF_LIBCEF_CORE_COMMAND_LINE_IMPL_H_
#define CEF_LIBCEF_CORE_COMMAND_LINE_IMPL_H_

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_command_line.h"

namespace cef_engine {

class CommandLineImpl : public CefCommandLine {
 public:
  explicit CommandLineImpl(bool read_only = false);

  // The process's own command line (GetCommandLineW), writable.
  static CefRefPtr<CommandLineImpl> FromProcess();
  static CefRefPtr<CommandLineImpl> ReadOnlyCopyOf(
      CefRefPtr<CefCommandLine> command_line);
  // Makes a read-only copy of `command_line` what GetGlobalCommandLine
  // returns.
  static void SetGlobal(CefRefPtr<CefCommandLine> command_line);

  // The switches and arguments as Chromium's ParseFromString splits them.
  static std::vector<std::wstring> SplitLikeCommandLineToArgvW(
      const std::wstring& command_line);
  static std::wstring QuoteForCommandLineToArgvW(const std::wstring& arg);

  bool IsValid() override;
  bool IsReadOnly() override;
  CefRefPtr<CefCommandLine> Copy() override;
  void InitFromArgv(int argc, const char* const* argv) override;
  void InitFromString(const CefString& command_line) override;
  void Reset() override;
  void GetArgv(std::vector<CefString>& argv) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override;
  void SetProgram(const CefString& program) override;
  bool HasSwitches() override;
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void GetSwitches(SwitchMap& switches) override;
  void AppendSwitch(const CefString& name) override;
  void AppendSwitchWithValue(const CefString& name,
                             const CefString& value) override;
  bool HasArguments() override;
  void GetArguments(ArgumentList& arguments) override;
  void AppendArgument(const CefString& argument) override;
  void PrependWrapper(const CefString& wrapper) override;

  // The argv as UTF-8, for the test probe.
  std::vector<std::string> ArgvUtf8();

 private:
  void InitFromWideArgv(const std::vector<std::wstring>& argv);
  void AppendSwitchNative(const std::wstring& switch_string,
                          const std::wstring& value);

  const bool read_only_;
  std::mutex lock_;
  std::vector<std::wstring> argv_;
  std::map<std::wstring, std::wstring> switches_;  // Names in lower case.
  size_t begin_args_ = 1;

  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_CORE_COMMAND_LINE_IMPL_H_
