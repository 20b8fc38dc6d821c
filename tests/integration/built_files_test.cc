// What the built files carry: the library's export table, the version
// resource of the three deliverables, and their manifests.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace qln_test {
namespace {

// Checks the built binaries from the outside, without running their code: exports come from the
// mapped PE headers, version data from the Win32 version functions and manifests from the
// resources. ReadExports and Manifests copy what they find into strings before they unload the
// module, while VersionInfo keeps its own buffer. A deliverable that cannot be opened gives an
// empty result, which the tests reject by count or presence. Those checks are fatal, so a loop
// over kDeliverables stops at the first file that fails one.
const wchar_t* const kDeliverables[] = {L"qln_cef.dll", L"pagehost.exe",
                                        L"cefdemo.exe"};

struct ExportEntry {
  std::string name;
  DWORD ordinal;
};

// Reads the export directory of a DLL mapped as an image (its imports are
// not resolved, so nothing of it runs).
std::vector<ExportEntry> ReadExports(const std::wstring& path, DWORD* base) {
  std::vector<ExportEntry> entries;
  HMODULE module =
      LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module)
    return entries;
  auto* image = reinterpret_cast<BYTE*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
      image + reinterpret_cast<IMAGE_DOS_HEADER*>(image)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // Directory addresses are offsets from the image base. Adding them to the base works because the
  // loader has laid out the sections as in a running process; a flat data-file mapping would need
  // each offset translated first.
  auto* exports =
      reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(image + dir.VirtualAddress);
  auto* names = reinterpret_cast<DWORD*>(image + exports->AddressOfNames);
  auto* ordinals =
      reinterpret_cast<WORD*>(image + exports->AddressOfNameOrdinals);
  *base = exports->Base;
  // The two arrays run in parallel: ordinals[i] is a zero-based index into the function table, and
  // adding Base gives the public ordinal. With Base 1, index 0 becomes ordinal 1.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    entries.push_back({reinterpret_cast<const char*>(image + names[i]),
                       exports->Base + ordinals[i]});
  }
  // An export by ordinal alone has no row in the name table, so differing counts add a marker
  // entry. Eight names then give nine entries, and the size check in the test fails.
  if (exports->NumberOfFunctions != exports->NumberOfNames)
    entries.push_back({"<unnamed exports present>", 0});
  FreeLibrary(module);
  return entries;
}

TEST(BuiltFiles, LibraryExportsEightUndecoratedNamesInOrder) {
  DWORD base = 0;
  const std::vector<ExportEntry> entries =
      ReadExports(OutputFile(L"qln_cef.dll"), &base);
  const std::vector<std::string> expected = {
      "qln_cef_browser_create2",  "qln_cef_browser_create3",
      "qln_cef_browser_destroy",  "qln_cef_browser_execute_javascript",
      "qln_cef_delete_all_cookies", "qln_cef_initialize",
      "qln_cef_initialize2",      "qln_cef_shutdown"};
  // Fatal, because the loop below indexes entries up to the expected size.
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(base, 1u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i]);
    EXPECT_EQ(entries[i].ordinal, i + 1) << expected[i];
  }
}

// Owns a copy of a file's version resource; an empty data_ stands for one that is absent or could
// not be read. The pointer from fixed() leads into data_, so the object must outlive its use.
class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
      return;
    data_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data()))
      data_.clear();
  }
  bool present() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* fixed() {
    void* value = nullptr;
    UINT length = 0;
    if (!present() || !VerQueryValueW(data_.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  // The string of the first translation; "<missing>" when it is absent.
  std::wstring Text(const std::wstring& name) {
    WORD* translation = nullptr;
    UINT length = 0;
    if (!present() ||
        !VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < 4)
      return L"<missing>";
    // The translation is a pair of WORDs, language then code page, which is why fewer than 4 bytes
    // are refused above. The pair 0x0409, 0x04b0 with the name ProductName gives
    // \StringFileInfo\040904b0\ProductName.
    wchar_t key[128];
    wsprintfW(key, L"\\StringFileInfo\\%04x%04x\\%s", translation[0],
              translation[1], name.c_str());
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data_.data(), key, reinterpret_cast<void**>(&value),
                        &length))
      return L"<missing>";
    // A string that is present but empty stays distinct from "<missing>".
    return length == 0 ? std::wstring() : std::wstring(value);
  }

 private:
  std::vector<BYTE> data_;
};

TEST(BuiltFiles, EveryDeliverableCarriesTheVersionResource) {
  for (const wchar_t* file : kDeliverables) {
    SCOPED_TRACE(ToUtf8(file));
    VersionInfo info(OutputFile(file));
    ASSERT_TRUE(info.present());
    const VS_FIXEDFILEINFO* fixed = info.fixed();
    ASSERT_TRUE(fixed);
    // Each DWORD packs two 16-bit parts, the high word first: 0x00010007 is 1.7, and an LS half of
    // 0 makes the full number 1.7.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010007u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010007u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(ToUtf8(info.Text(L"FileVersion")), "");
    EXPECT_EQ(ToUtf8(info.Text(L"ProductVersion")), "");
    EXPECT_EQ(ToUtf8(info.Text(L"ProductName")), "Quillane");
    EXPECT_EQ(ToUtf8(info.Text(L"FileDescription")), "Quillane CEF Package");
  }
  // The engine's library is not the package's: it carries none of it.
  VersionInfo engine(OutputFile(L"libcef.dll"));
  // An engine without a version resource reads as "<missing>", which satisfies this too.
  EXPECT_NE(ToUtf8(engine.Text(L"ProductName")), "Quillane");
}

// Called once per manifest resource; `found` carries the address of the caller's vector. The bytes
// have no terminating zero, so the length comes from SizeofResource. Returning TRUE keeps the
// enumeration going, so a second manifest is collected as well and shows up in the count.
BOOL CALLBACK CollectManifest(HMODULE module, LPCWSTR type, LPWSTR name,
                              LONG_PTR found) {
  HRSRC resource = FindResourceW(module, name, type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  if (loaded) {
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    reinterpret_cast<std::vector<std::string>*>(found)->emplace_back(
        bytes, SizeofResource(module, resource));
  }
  return TRUE;
}

std::vector<std::string> Manifests(const std::wstring& path) {
  std::vector<std::string> manifests;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
  if (!module)
    return manifests;
  EnumResourceNamesW(module, RT_MANIFEST, CollectManifest,
                     reinterpret_cast<LONG_PTR>(&manifests));
  FreeLibrary(module);
  return manifests;
}

// Returns the ids in the order of the manifest by plain text search, not XML parsing: the
// attribute must follow the element name after one space and use double quotes. The tag has 16
// characters, so a match at 100 puts the id at 116, up to the next quote.
std::vector<std::string> SupportedOsIds(const std::string& manifest) {
  std::vector<std::string> ids;
  const std::string tag = "supportedOS Id=\"";
  for (size_t at = manifest.find(tag); at != std::string::npos;
       at = manifest.find(tag, at + 1)) {
    size_t start = at + tag.size();
    ids.push_back(manifest.substr(start, manifest.find('"', start) - start));
  }
  return ids;
}

TEST(BuiltFiles, ManifestsRunAsInvokerAndOnlyPagehostListsOperatingSystems) {
  // Windows 10, 8.1, 8, 7 and Vista, in this order.
  const std::vector<std::string> five = {
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}"};
  for (const wchar_t* file : kDeliverables) {
    SCOPED_TRACE(ToUtf8(file));
    const std::vector<std::string> manifests = Manifests(OutputFile(file));
    ASSERT_EQ(manifests.size(), 1u);
    const std::string& manifest = manifests[0];
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
    const bool is_pagehost = std::wstring(file) == L"pagehost.exe";
    // The word may not occur anywhere in the other two manifests, not even in an XML comment.
    EXPECT_EQ(manifest.find("compatibility") != std::string::npos, is_pagehost);
    // Vector equality also compares the order of the ids.
    EXPECT_EQ(SupportedOsIds(manifest),
              is_pagehost ? five : std::vector<std::string>());
  }
}

}  // namespace
}  // namespace qln_test
