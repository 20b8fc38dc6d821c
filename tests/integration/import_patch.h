// Redirects one imported function of a loaded module, to provoke failures of
// platform calls that cannot be made to fail otherwise.
#ifndef QLN_TESTS_INTEGRATION_IMPORT_PATCH_H_
#define QLN_TESTS_INTEGRATION_IMPORT_PATCH_H_

#include <windows.h>

namespace qln_test {

// Replaces every import-table entry of `module` for the function `name` (by
// name, from any DLL); false when the module imports no such function.
bool PatchImport(HMODULE module, const char* name, void* replacement);

}  // namespace qln_test

#endif  // QLN_TESTS_INTEGRATION_IMPORT_PATCH_H_
