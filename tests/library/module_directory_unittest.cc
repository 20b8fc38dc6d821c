/*
 * Checks the steps that lead to the library's own directory: UTF-16 to UTF-8 conversion, cutting
 * the path at its last backslash, and the error line for a failed lookup. The last test compares
 * GetModuleDirectory with the same steps applied to this program's path.
 */
#include "module_directory.h"

#include <windows.h>

#include "gtest/gtest.h"

namespace qln {
namespace {

// The backslash itself is dropped too, so a file in a drive's root gives "C:" and not "C:\".
// Forward slashes do not separate.
TEST(ModuleDirectoryTest, DirectoryEndsBeforeTheLastBackslash) {
  struct Case {
    std::string path;
    std::string directory;
  } const cases[] = {
      {"C:\\App\\bin\\qln_cef.dll", "C:\\App\\bin"},
      {"C:\\qln_cef.dll", "C:"},
      {"\\\\server\\share\\qln_cef.dll", "\\\\server\\share"},
      {"\\\\?\\C:\\a\\qln_cef.dll", "\\\\?\\C:\\a"},
      {"C:\\dir\\", "C:\\dir"},
      {"qln_cef.dll", "qln_cef.dll"},  // No backslash: the whole path.
      {"C:/App/bin/qln_cef.dll", "C:/App/bin/qln_cef.dll"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.directory, DirectoryOfPath(c.path)) << c.path;
}

// The surrogate pair has to become one four-byte sequence, F0 9F 98 80, not two separately encoded
// halves.
TEST(ModuleDirectoryTest, PathsBeyondAsciiBecomeUtf8) {
  // é, 中, and U+1F600 as a surrogate pair.
  EXPECT_EQ("C:\\Caf\xC3\xA9\\\xE4\xB8\xAD\\\xF0\x9F\x98\x80\\q.dll",
            Utf16ToUtf8(L"C:\\Caf\u00E9\\\u4E2D\\\xD83D\xDE00\\q.dll"));
  EXPECT_EQ("C:\\Caf\xC3\xA9",
            DirectoryOfPath(Utf16ToUtf8(L"C:\\Caf\u00E9\\q.dll")));
  EXPECT_EQ("", Utf16ToUtf8(L""));
}

// The unsigned code is printed as a signed 32-bit number: 0xFFFFFFFF becomes -1 and 0x80000000
// becomes -2147483648.
TEST(ModuleDirectoryTest, ErrorLineHasTheSignedNumber) {
  EXPECT_EQ("GetModuleHandle failed, error = 126\n",
            ModuleErrorLine("GetModuleHandle failed, error = ", 126));
  EXPECT_EQ("GetModuleFileName failed, error = -1\n",
            ModuleErrorLine("GetModuleFileName failed, error = ", 0xFFFFFFFFu));
  EXPECT_EQ("x-2147483648\n", ModuleErrorLine("x", 0x80000000u));
}

TEST(ModuleDirectoryTest, FindsTheModuleHoldingTheCode) {
  // The library's pieces are linked into this program, so its file is the
  // module.
  wchar_t path[MAX_PATH];
  // A null module means the running program's own file; a result of 0 means failure.
  ASSERT_NE(0u, GetModuleFileNameW(nullptr, path, MAX_PATH));
  EXPECT_EQ(DirectoryOfPath(Utf16ToUtf8(path)), GetModuleDirectory());
}

}  // namespace
}  // namespace qln
