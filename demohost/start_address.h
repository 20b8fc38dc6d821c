// The address the demo host opens: its command-line tail, or a built-in one.
#ifndef QLN_DEMOHOST_START_ADDRESS_H_
#define QLN_DEMOHOST_START_ADDRESS_H_

#include <string>

// A meeting room on a public video-conference site.
extern const char kDefaultStartAddress[];

// UTF-8 of `text` (up to its terminating zero). Each unpaired surrogate
// becomes U+FFFD.
std::string WideToUtf8(const wchar_t* text);

// The tail verbatim as UTF-8; the default address when that is empty.
std::string StartAddressFromTail(const wchar_t* command_line_tail);

#endif  // QLN_DEMOHOST_START_ADDRESS_H_
