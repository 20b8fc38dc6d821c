/*
 * Runs a named case in a fresh copy of the current program and brings its output back. Cases enter
 * one shared map during static initialization; RunChild starts the program with the case switch,
 * and in that process MaybeRunChild finds the switch and calls the case. Results travel as
 * key=value lines, written by Report to a redirected standard output and parsed by the parent
 * after the child has ended.
 */
#include "child_process.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <sstream>

#include "test_support.h"

namespace qln_test {

namespace {

// A function-local static is built on first use, so registrations from other source files work
// whatever order their static initializers run in.
std::map<std::string, ChildCase>& Cases() {
  static std::map<std::string, ChildCase> cases;
  return cases;
}

constexpr wchar_t kChildSwitch[] = L"--qln-child=";

std::wstring SelfPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

HANDLE CreateCaptureFile(const std::wstring& path) {
  // TRUE makes the handle inheritable; without it the child could not write to the file.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines without '=' are
// skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> ParseValues(const std::string& out) {
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

ChildResult RunChild(const std::string& name,
                     const std::wstring& extra_args,
                     int timeout_ms) {
  ChildResult result;
  const std::wstring dir = MakeTempDir(L"qln-child-" + ToWide(name));
  const std::wstring out_path = dir + L"\\out.txt";
  const std::wstring err_path = dir + L"\\err.txt";
  HANDLE out = CreateCaptureFile(out_path);
  HANDLE err = CreateCaptureFile(err_path);

  std::wstring command = L"\"" + SelfPath() + L"\" " + kChildSwitch +
                         ToWide(name) + L" " + extra_args;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  const bool started =
      CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &process) != FALSE;
  CloseHandle(out);
  CloseHandle(err);
  if (started) {
    CloseHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_ms)) ==
        WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      // A crash code turns negative in the cast: 0xC0000005 becomes -1073741819.
      result.exit_code = static_cast<int>(code);
    } else {
      TerminateProcess(process.hProcess, 1);
      // Termination is asynchronous; this waits for the process to be gone before its output files
      // are read and removed. exit_code keeps its -1.
      WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hProcess);
  }
  result.out = ReadWholeFile(out_path);
  result.err = ReadWholeFile(err_path);
  result.values = ParseValues(result.out);
  RemoveTree(dir);
  return result;
}

// The return value exists so that QLN_CHILD_CASE can register from the initializer of a static
// bool. A second case of the same name replaces the first.
bool RegisterChildCase(const std::string& name, ChildCase body) {
  Cases()[name] = std::move(body);
  return true;
}

// The first matching argument decides, and an unknown name still counts as a child run, with exit
// code 99. The case receives the whole command line, switch included. Without a match, exit_code
// is left untouched.
bool MaybeRunChild(int* exit_code) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const std::wstring prefix = kChildSwitch;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.compare(0, prefix.size(), prefix) != 0)
      continue;
    auto found = Cases().find(ToUtf8(arg.substr(prefix.size())));
    if (found == Cases().end()) {
      std::fprintf(stderr, "unknown child case\n");
      *exit_code = 99;
    } else {
      *exit_code = found->second(argc, argv);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    LocalFree(argv);
    return true;
  }
  LocalFree(argv);
  return false;
}

void Report(const std::string& key, const std::string& value) {
  std::printf("%s=%s\n", key.c_str(), value.c_str());
  // Flushing each line keeps it readable for the parent even if the child is killed later.
  std::fflush(stdout);
}

void Report(const std::string& key, long long value) {
  Report(key, std::to_string(value));
}

}  // namespace qln_test
