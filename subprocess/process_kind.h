// The kind of sub-process the engine asked this process to be.
#ifndef QLN_SUBPROCESS_PROCESS_KIND_H_
#define QLN_SUBPROCESS_PROCESS_KIND_H_

enum ProcessKind {
  kRenderer = 0,
  kOther = 2,
};

// Reads the process's own wide command line.
ProcessKind DetectProcessKind();

// The same test for a given whole command line, program path first; null is
// taken as empty.
ProcessKind DetectProcessKindFromCommandLine(const wchar_t* command_line);

#endif  // QLN_SUBPROCESS_PROCESS_KIND_H_
