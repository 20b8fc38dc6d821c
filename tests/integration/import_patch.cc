/*
 * Walks a loaded module's import descriptors and overwrites the address slot of each import whose
 * name matches, so later calls through that slot reach the replacement. The old address is not
 * handed back.
 */
#include "import_patch.h"

#include <cstring>

namespace qln_test {

bool PatchImport(HMODULE module, const char* name, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0)
    return false;
  bool patched = false;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
           base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    // The loader fills FirstThunk with addresses, so the names come from OriginalFirstThunk where
    // there is one. Both arrays run in step: name i belongs to slot i.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (entry->OriginalFirstThunk ? entry->OriginalFirstThunk
                                          : entry->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(
          base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0)
        continue;
      DWORD old = 0;
      // The slot may lie in a read-only page, so it is made writable just for the store.
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function),
                     PAGE_READWRITE, &old);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old,
                     &old);
      patched = true;
    }
  }
  return patched;
}

}  // namespace qln_test
