/*
 * Holds a command line in two forms under one lock: argv_, the ordered program, switches and
 * arguments, and switches_, which maps lowercase names without prefix to values. begin_args_ is
 * the index in argv_ where the arguments start, and switches are inserted just before it. The Init
 * methods all end in InitFromWideArgv, which sorts entries with IsSwitch and hands the switches to
 * AppendSwitchNative. The public mutators check the read-only flag, while these two internal
 * methods do not, which is how ReadOnlyCopyOf fills its copy. The process-wide command line is
 * such a copy, behind a lock of its own.
 */
#include "libcef/core/command_line_impl.h"

#include <shellapi.h>
#include <windows.h>

#include <cwctype>

#include "libcef/common/entry_points.h"
#include "libcef/common/utf_convert.h"

namespace cef_engine {

namespace {

// "--" must come before "-", since the first match wins; otherwise "--foo" would be stored under
// the name "-foo".
const wchar_t* const kSwitchPrefixes[] = {L"--", L"-", L"/"};
const wchar_t kSwitchTerminator[] = L"--";
const wchar_t kSwitchValueSeparator = L'=';

size_t SwitchPrefixLength(const std::wstring& text) {
  for (const wchar_t* prefix : kSwitchPrefixes) {
    std::wstring p(prefix);
    if (text.compare(0, p.size(), p) == 0)
      return p.size();
  }
  return 0;
}

// Splits at the first '=' and leaves the prefix on the name: "--a=b=c" gives "--a" and "b=c". A
// prefix alone is not a switch, so "-" and "--" count as arguments.
bool IsSwitch(const std::wstring& text,
              std::wstring* switch_string,
              std::wstring* switch_value) {
  switch_string->clear();
  switch_value->clear();
  size_t prefix_length = SwitchPrefixLength(text);
  if (prefix_length == 0 || prefix_length == text.size())
    return false;
  // Without a '=' this is npos, and substr then takes the whole text.
  size_t equals = text.find(kSwitchValueSeparator);
  *switch_string = text.substr(0, equals);
  if (equals != std::wstring::npos)
    *switch_value = text.substr(equals + 1);
  return true;
}

// Changes A to Z only, so switch names compare the same in every locale.
std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z')
      c = c - L'A' + L'a';
  }
  return text;
}

std::wstring TrimWhitespace(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(text[begin]))
    ++begin;
  while (end > begin && std::iswspace(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

std::mutex& GlobalLock() {
  static std::mutex lock;
  return lock;
}

// Callers hold GlobalLock for as long as they use the reference.
CefRefPtr<CefCommandLine>& GlobalSlot() {
  static CefRefPtr<CefCommandLine> global;
  return global;
}

}  // namespace

// argv_ starts with one empty entry and never has fewer, so argv_[0] can be read as the program
// before anything is parsed.
CommandLineImpl::CommandLineImpl(bool read_only)
    : read_only_(read_only), argv_(1) {}

CefRefPtr<CommandLineImpl> CommandLineImpl::FromProcess() {
  CefRefPtr<CommandLineImpl> command_line = new CommandLineImpl();
  command_line->InitFromString(CefString(GetCommandLineW()));
  return command_line;
}

CefRefPtr<CommandLineImpl> CommandLineImpl::ReadOnlyCopyOf(
    CefRefPtr<CefCommandLine> command_line) {
  CefRefPtr<CommandLineImpl> copy = new CommandLineImpl(true);
  std::vector<CefString> argv;
  // Copies the entries rather than the joined string, which avoids a round of quoting and
  // splitting.
  command_line->GetArgv(argv);
  std::vector<std::wstring> wide;
  for (const CefString& arg : argv)
    wide.push_back(arg.ToWString());
  copy->InitFromWideArgv(wide);
  return copy;
}

void CommandLineImpl::SetGlobal(CefRefPtr<CefCommandLine> command_line) {
  // Made before the global lock is taken, so no call into the caller's object happens under it.
  // Later changes to that object do not reach the global.
  CefRefPtr<CommandLineImpl> global = ReadOnlyCopyOf(command_line);
  std::lock_guard<std::mutex> lock(GlobalLock());
  GlobalSlot() = global;
}

std::vector<std::wstring> CommandLineImpl::SplitLikeCommandLineToArgvW(
    const std::wstring& command_line) {
  std::vector<std::wstring> args;
  std::wstring trimmed = TrimWhitespace(command_line);
  // CommandLineToArgvW returns the path of the current executable for an empty string, so that
  // case must not reach it.
  if (trimmed.empty())
    return args;
  int count = 0;
  wchar_t** parts = CommandLineToArgvW(trimmed.c_str(), &count);
  if (!parts)
    return args;
  for (int i = 0; i < count; ++i)
    args.push_back(parts[i]);
  // The array and its strings are one block from the system; they have been copied, and one
  // LocalFree releases them.
  LocalFree(parts);
  return args;
}

std::wstring CommandLineImpl::QuoteForCommandLineToArgvW(
    const std::wstring& arg) {
  if (arg.find_first_of(L" \\\"") == std::wstring::npos)
    return arg;
  std::wstring out(1, L'"');
  for (size_t i = 0; i < arg.size(); ++i) {
    // Takes a whole run of backslashes at once, since what follows decides whether it is doubled.
    // "C:\my dir\" ends in two backslashes before the closing quote, while the one after "C:"
    // stays single.
    if (arg[i] == L'\\') {
      size_t end = i + 1;
      while (end < arg.size() && arg[end] == L'\\')
        ++end;
      size_t count = end - i;
      // Backslashes escape only before a quote, the closing one included.
      if (end == arg.size() || arg[end] == L'"')
        count *= 2;
      out.append(count, L'\\');
      // The loop's own increment then lands on the first character after the run.
      i = end - 1;
    } else if (arg[i] == L'"') {
      out.append(L"\\\"");
    } else {
      out.push_back(arg[i]);
    }
  }
  out.push_back(L'"');
  return out;
}

bool CommandLineImpl::IsValid() {
  return true;
}

bool CommandLineImpl::IsReadOnly() {
  return read_only_;
}

CefRefPtr<CefCommandLine> CommandLineImpl::Copy() {
  // The copy is writable even when this object is read-only. Nobody else can see it yet, so only
  // the source needs locking.
  CefRefPtr<CommandLineImpl> copy = new CommandLineImpl();
  std::lock_guard<std::mutex> lock(lock_);
  copy->argv_ = argv_;
  copy->switches_ = switches_;
  copy->begin_args_ = begin_args_;
  return copy;
}

void CommandLineImpl::InitFromArgv(int argc, const char* const* argv) {
  std::vector<std::wstring> wide;
  for (int i = 0; i < argc; ++i)
    wide.push_back(Utf8ToWide(argv[i] ? argv[i] : ""));
  if (!read_only_)
    InitFromWideArgv(wide);
}

void CommandLineImpl::InitFromString(const CefString& command_line) {
  if (read_only_)
    return;
  std::wstring trimmed = TrimWhitespace(command_line.ToWString());
  // A blank string leaves the present contents alone instead of clearing them.
  if (trimmed.empty())
    return;
  InitFromWideArgv(SplitLikeCommandLineToArgvW(trimmed));
}

// Locks in short sections because AppendSwitchNative takes the same non-recursive mutex; holding
// it across the loop would deadlock.
void CommandLineImpl::InitFromWideArgv(const std::vector<std::wstring>& argv) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    argv_.assign(1, argv.empty() ? std::wstring() : TrimWhitespace(argv[0]));
    switches_.clear();
    begin_args_ = 1;
  }
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    std::wstring arg = TrimWhitespace(argv[i]);
    std::wstring switch_string;
    std::wstring switch_value;
    // Once "--" is seen the flag stays false, so it and everything after it are arguments. "app
    // --a x --b -- --c" is stored as app, --a, --b, x, --, --c with begin_args_ at 3.
    parse_switches &= arg != kSwitchTerminator;
    if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
      AppendSwitchNative(switch_string, switch_value);
    } else {
      std::lock_guard<std::mutex> lock(lock_);
      argv_.push_back(arg);
    }
  }
}

void CommandLineImpl::AppendSwitchNative(const std::wstring& switch_string,
                                         const std::wstring& value) {
  std::wstring key = LowerAscii(switch_string);
  size_t prefix_length = SwitchPrefixLength(key);
  std::lock_guard<std::mutex> lock(lock_);
  // A repeated switch overwrites its value here, but argv_ keeps an entry for each occurrence.
  switches_[key.substr(prefix_length)] = value;
  // Keeps the prefix it came with; a bare name gets "--".
  std::wstring combined = prefix_length == 0 ? kSwitchPrefixes[0] + key : key;
  if (!value.empty())
    combined += kSwitchValueSeparator + value;
  // Inserts at the boundary and then moves it by one, so switches keep their order and stay ahead
  // of the arguments.
  argv_.insert(argv_.begin() + begin_args_++, combined);
}

void CommandLineImpl::Reset() {
  if (read_only_)
    return;
  std::lock_guard<std::mutex> lock(lock_);
  argv_.assign(1, std::wstring());
  switches_.clear();
  begin_args_ = 1;
}

void CommandLineImpl::GetArgv(std::vector<CefString>& argv) {
  std::lock_guard<std::mutex> lock(lock_);
  argv.clear();
  for (const std::wstring& arg : argv_)
    argv.push_back(arg);
}

CefString CommandLineImpl::GetCommandLineString() {
  std::lock_guard<std::mutex> lock(lock_);
  std::wstring text = QuoteForCommandLineToArgvW(argv_[0]);
  bool parse_switches = true;
  for (size_t i = 1; i < argv_.size(); ++i) {
    const std::wstring& arg = argv_[i];
    std::wstring switch_string;
    std::wstring switch_value;
    parse_switches &= arg != kSwitchTerminator;
    text += L" ";
    // Only the value is quoted, as in --name="a b". The switch test is repeated on the stored
    // text, and entries after "--" are quoted whole as arguments.
    if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
      text += switch_string;
      if (!switch_value.empty())
        text +=
            kSwitchValueSeparator + QuoteForCommandLineToArgvW(switch_value);
    } else {
      text += QuoteForCommandLineToArgvW(arg);
    }
  }
  return text;
}

CefString CommandLineImpl::GetProgram() {
  std::lock_guard<std::mutex> lock(lock_);
  return argv_[0];
}

void CommandLineImpl::SetProgram(const CefString& program) {
  if (read_only_)
    return;
  std::lock_guard<std::mutex> lock(lock_);
  argv_[0] = TrimWhitespace(program.ToWString());
}

bool CommandLineImpl::HasSwitches() {
  std::lock_guard<std::mutex> lock(lock_);
  return !switches_.empty();
}

// Case does not matter, but the prefix is not stripped here: pass "foo", not "--foo", even if the
// switch was appended as "--foo".
bool CommandLineImpl::HasSwitch(const CefString& name) {
  std::lock_guard<std::mutex> lock(lock_);
  return switches_.count(LowerAscii(name.ToWString())) != 0;
}

CefString CommandLineImpl::GetSwitchValue(const CefString& name) {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = switches_.find(LowerAscii(name.ToWString()));
  // A missing switch and one without a value both give an empty string; HasSwitch tells them
  // apart.
  return it == switches_.end() ? CefString() : CefString(it->second);
}

void CommandLineImpl::GetSwitches(SwitchMap& switches) {
  std::lock_guard<std::mutex> lock(lock_);
  switches.clear();
  for (const auto& entry : switches_)
    switches[entry.first] = entry.second;
}

void CommandLineImpl::AppendSwitch(const CefString& name) {
  AppendSwitchWithValue(name, CefString());
}

void CommandLineImpl::AppendSwitchWithValue(const CefString& name,
                                            const CefString& value) {
  if (read_only_ || name.empty())
    return;
  AppendSwitchNative(name.ToWString(), value.ToWString());
}

bool CommandLineImpl::HasArguments() {
  std::lock_guard<std::mutex> lock(lock_);
  // A "--" terminator is stored among the arguments and counts as one.
  return argv_.size() > begin_args_;
}

void CommandLineImpl::GetArguments(ArgumentList& arguments) {
  std::lock_guard<std::mutex> lock(lock_);
  arguments.clear();
  for (size_t i = begin_args_; i < argv_.size(); ++i)
    arguments.push_back(argv_[i]);
}

void CommandLineImpl::AppendArgument(const CefString& argument) {
  if (read_only_)
    return;
  std::lock_guard<std::mutex> lock(lock_);
  // Stored untrimmed and never entered in switches_, even if it looks like a switch.
  argv_.push_back(argument.ToWString());
}

void CommandLineImpl::PrependWrapper(const CefString& wrapper) {
  if (read_only_)
    return;
  std::vector<std::wstring> parts;
  std::wstring text = wrapper.ToWString();
  size_t pos = 0;
  // Splits at spaces and knows no quoting, so a wrapper path that contains a space becomes several
  // entries.
  while (pos < text.size()) {
    size_t end = text.find(L' ', pos);
    if (end == std::wstring::npos)
      end = text.size();
    std::wstring part = TrimWhitespace(text.substr(pos, end - pos));
    if (!part.empty())
      parts.push_back(part);
    pos = end + 1;
  }
  if (parts.empty())
    return;
  std::lock_guard<std::mutex> lock(lock_);
  argv_.insert(argv_.begin(), parts.begin(), parts.end());
  // The old program and its switches move right by the number of inserted words. Putting "wrap -v"
  // before app, --a, x moves begin_args_ from 2 to 4, and GetProgram then returns "wrap".
  begin_args_ += parts.size();
}

std::vector<std::string> CommandLineImpl::ArgvUtf8() {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<std::string> argv;
  for (const std::wstring& arg : argv_)
    argv.push_back(WideToUtf8(arg));
  return argv;
}

CefRefPtr<CefCommandLine> CreateCommandLine() {
  return new CommandLineImpl();
}

}  // namespace cef_engine

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  std::lock_guard<std::mutex> lock(cef_engine::GlobalLock());
  CefRefPtr<CefCommandLine>& global = cef_engine::GlobalSlot();
  // Built from the process's own command line on first use if SetGlobal has not run. The lock is
  // held throughout, so concurrent first callers get the same object; ReadOnlyCopyOf and
  // FromProcess must therefore not take GlobalLock.
  if (!global) {
    global = cef_engine::CommandLineImpl::ReadOnlyCopyOf(
        cef_engine::CommandLineImpl::FromProcess());
  }
  return global;
}
