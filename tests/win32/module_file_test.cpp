// The shipped module as a file: its export table, its imports and the oldest
// Windows they need, its header, its PIPL registration resource byte for byte and
// its version resource. (Its error-message list is checked on both builds,
// as the host reads it.)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fenwarp_version.h"
#include "host/adm/templates.h"
#include "host/module.h"
#include "host/module_paths.h"
#include "plugin/resources/resource_ids.h"

namespace {

std::string ModulePath() { return host::ModuleFormPath(host::Module::DefaultPath()); }

// A minimal reader of the PE image on disk.
class PeFile {
 public:
  explicit PeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool ok() const { return bytes_.size() > 0x200; }

  // The headers as PE32. PE32+ (x64) shares the file header and the optional
  // header's fields up to the subsystem; its data directories lie further on.
  const IMAGE_NT_HEADERS32* Nt() const {
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
  }
  WORD Magic() const { return Nt()->OptionalHeader.Magic; }
  const IMAGE_DATA_DIRECTORY& Directory(int entry) const {
    if (Magic() == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
      return reinterpret_cast<const IMAGE_NT_HEADERS64*>(Nt())->OptionalHeader.DataDirectory[entry];
    return Nt()->OptionalHeader.DataDirectory[entry];
  }
  // File offset of a relative virtual address.
  std::size_t Offset(DWORD rva) const {
    const IMAGE_NT_HEADERS32* nt = Nt();
    auto* sec = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++sec)
      if (rva >= sec->VirtualAddress && rva < sec->VirtualAddress + std::max(sec->Misc.VirtualSize, sec->SizeOfRawData))
        return rva - sec->VirtualAddress + sec->PointerToRawData;
    return 0;
  }
  std::string StringAt(DWORD rva) const { return std::string(reinterpret_cast<const char*>(&bytes_[Offset(rva)])); }

  std::vector<std::string> Exports() const {
    std::vector<std::string> names;
    const auto& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (dir.VirtualAddress == 0) return names;
    auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(&bytes_[Offset(dir.VirtualAddress)]);
    auto* nameRvas = reinterpret_cast<const DWORD*>(&bytes_[Offset(exp->AddressOfNames)]);
    for (DWORD i = 0; i < exp->NumberOfNames; ++i) names.push_back(StringAt(nameRvas[i]));
    EXPECT_EQ(exp->NumberOfFunctions, exp->NumberOfNames) << "no exports by ordinal only";
    return names;
  }

  std::vector<std::string> Imports() const {
    std::vector<std::string> dlls;
    for (const auto& [dll, function] : ImportedFunctions())
      if (dlls.empty() || dlls.back() != dll) dlls.push_back(dll);
    return dlls;
  }

  // Every imported function as (dll, name); one imported by ordinal only is
  // named "#n".
  std::vector<std::pair<std::string, std::string>> ImportedFunctions() const {
    std::vector<std::pair<std::string, std::string>> functions;
    const auto& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress == 0) return functions;
    const bool wide = Magic() == IMAGE_NT_OPTIONAL_HDR64_MAGIC;  // 64-bit thunks
    for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(&bytes_[Offset(dir.VirtualAddress)]);
         imp->Name != 0; ++imp) {
      std::string dll = StringAt(imp->Name);
      DWORD thunks = imp->OriginalFirstThunk != 0 ? imp->OriginalFirstThunk : imp->FirstThunk;
      for (std::size_t at = Offset(thunks);; at += wide ? 8 : 4) {
        ULONGLONG t = wide ? *reinterpret_cast<const ULONGLONG*>(&bytes_[at]) : *reinterpret_cast<const DWORD*>(&bytes_[at]);
        if (t == 0) break;
        if (t & (wide ? IMAGE_ORDINAL_FLAG64 : IMAGE_ORDINAL_FLAG32))
          functions.emplace_back(dll, "#" + std::to_string(t & 0xFFFF));
        else
          functions.emplace_back(dll, StringAt(static_cast<DWORD>(t) + 2));  // after the 16-bit hint
      }
    }
    return functions;
  }

  const IMAGE_RESOURCE_DIRECTORY* ResourceRoot() const {
    const auto& dir = Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE);
    if (dir.VirtualAddress == 0) return nullptr;
    return reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(&bytes_[Offset(dir.VirtualAddress)]);
  }
  const IMAGE_EXPORT_DIRECTORY* ExportDirectory() const {
    const auto& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (dir.VirtualAddress == 0) return nullptr;
    return reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(&bytes_[Offset(dir.VirtualAddress)]);
  }

 private:
  std::vector<unsigned char> bytes_;
};

// Each build makes the module for its own architecture: the 32-bit one a
// PE32 file for x86, the 64-bit one a PE32+ file for x64.
#if defined(_WIN64)
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#endif

TEST(ModuleFile, IsADllOfItsArchitectureExportingOnlyPluginMain) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  EXPECT_EQ(pe.Nt()->FileHeader.Machine, kMachine);
  EXPECT_EQ(pe.Magic(), kMagic);
  EXPECT_TRUE(pe.Nt()->FileHeader.Characteristics & IMAGE_FILE_DLL);
  EXPECT_EQ(pe.Exports(), std::vector<std::string>{"PluginMain"});
}

TEST(ModuleFile, ImportsOnlyWindowsSystemDlls) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll",
                                        "gdi32.dll",    "shell32.dll", "ole32.dll", "comctl32.dll"};
  auto imports = pe.Imports();
  EXPECT_FALSE(imports.empty());
  for (std::string dll : imports) {
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(system.count(dll)) << "imports " << dll;
  }
}

// The posix-threads runtime brings these along (thread creation, suspension
// and context switching for cancellation, affinity, its clock). The module
// starts no thread; importing any of them means that runtime is linked in,
// and with it a thread-local-storage slot taken at every load and never
// given back.
TEST(ModuleFile, ImportsNothingOfAThreadsRuntime) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  const std::set<std::string> forbidden = {
      "_beginthreadex",         "_endthreadex",           "CreateThread",
      "SuspendThread",          "ResumeThread",           "GetThreadContext",
      "SetThreadContext",       "GetThreadPriority",      "SetThreadPriority",
      "GetProcessAffinityMask", "SetProcessAffinityMask", "GetTickCount64",
      "AddVectoredExceptionHandler", "RemoveVectoredExceptionHandler",
      "DuplicateHandle",        "_setjmp3",               "longjmp"};
  auto functions = pe.ImportedFunctions();
  EXPECT_GT(functions.size(), 10u);
  for (const auto& [dll, name] : functions) EXPECT_FALSE(forbidden.count(name)) << "imports " << dll << "!" << name;
}

// The registration record, with the code descriptor `codeKey`: 'wx86' in the
// 32-bit module, '8664' in the 64-bit one; every other byte the same.
std::vector<unsigned char> ExpectedPipl(const char* codeKey) {
  std::vector<unsigned char> b;
  auto u16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
  auto code = [&](const char* c) {
    u32(static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24 | static_cast<unsigned char>(c[1]) << 16 |
        static_cast<unsigned char>(c[2]) << 8 | static_cast<unsigned char>(c[3]));
  };
  auto bytes = [&](const char* s, std::size_t n) { b.insert(b.end(), s, s + n); };
  u16(1);
  u32(0);
  u32(4);
  code("ADBE"), code("kind"), u32(0), u32(4), code("SPEA");
  code("ADBE"), code("ivrs"), u32(0), u32(4), u32(2);
  code("ADBE"), code(codeKey), u32(0), u32(12), bytes("PluginMain\0\0", 12);
  code("ADBE"), code("pinm"), u32(0), u32(8), bytes("Fenwarp\0", 8);
  b.push_back(0);
  return b;
}

TEST(ModuleFile, PiplResourceMatchesTheRegistrationTable) {
  HMODULE h = LoadLibraryExA(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  HRSRC res = FindResourceExA(h, "PIPL", MAKEINTRESOURCEA(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  ASSERT_NE(res, nullptr);
  auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(h, res)));
  std::vector<unsigned char> actual(data, data + SizeofResource(h, res));
#if defined(_WIN64)
  EXPECT_EQ(actual, ExpectedPipl("8664"));
#else
  EXPECT_EQ(actual, ExpectedPipl("wx86"));
#endif
  // 'ADBE' appears reversed in the file.
  EXPECT_EQ(std::memcmp(actual.data() + 10, "EBDA", 4), 0);
  FreeLibrary(h);
}

TEST(ModuleFile, HostFindsTheEntryPointThroughThePipl) {
  host::Module module;
  std::string error;
  ASSERT_TRUE(module.Load(host::Module::DefaultPath(), &error)) << error;
  EXPECT_EQ(module.registration().kind, "SPEA");
  EXPECT_EQ(module.registration().interfaceVersion, 2);
  EXPECT_EQ(module.registration().entryPoint, "PluginMain");
  EXPECT_EQ(module.registration().name, "Fenwarp");
  EXPECT_NE(module.entry(), nullptr);
}

// A host finds the entry point only under its own architecture's code
// descriptor: a 64-bit host in '8664', a 32-bit one in 'wx86'.
TEST(ModuleFile, HostTakesTheEntryPointFromItsOwnArchitecturesDescriptor) {
  struct Case {
    const char* stored;
    const char* asked;
    const char* entry;
  } cases[] = {{"wx86", "wx86", "PluginMain"}, {"8664", "8664", "PluginMain"}, {"wx86", "8664", ""},
               {"8664", "wx86", ""}};
  for (const Case& c : cases) {
    host::Registration r;
    std::string error;
    ASSERT_TRUE(host::ParseRegistration(ExpectedPipl(c.stored), &r, &error, c.asked)) << error;
    EXPECT_EQ(r.entryPoint, c.entry) << c.stored << " read as " << c.asked;
    EXPECT_EQ(r.kind, "SPEA");
    EXPECT_EQ(r.name, "Fenwarp");
  }
}

// ---- the oldest Windows the module runs on ----

std::pair<int, int> MinimumWindows() {
  int major = 0, minor = 0;
  std::sscanf(FENWARP_MIN_WINDOWS, "%d.%d", &major, &minor);
  return {major, minor};
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// tests/win32/windows_imports.txt: "dll function major.minor" per line.
std::map<std::pair<std::string, std::string>, std::pair<int, int>> ImportTable() {
  std::map<std::pair<std::string, std::string>, std::pair<int, int>> table;
  std::ifstream in(FENWARP_IMPORT_TABLE);
  EXPECT_TRUE(in) << "cannot read " << FENWARP_IMPORT_TABLE;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string dll, function, version;
    int major = 0, minor = 0;
    if (!(words >> dll >> function >> version) || std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2) {
      ADD_FAILURE() << "bad line in the import table: " << line;
      continue;
    }
    table[{Lower(dll), function}] = {major, minor};
  }
  return table;
}

// What of `pe`'s imports the minimum Windows lacks, or the table does not know.
std::vector<std::string> ImportsBeyondTheMinimum(const PeFile& pe) {
  auto table = ImportTable();
  std::vector<std::string> problems;
  for (const auto& [dll, function] : pe.ImportedFunctions()) {
    auto it = table.find({Lower(dll), function});
    if (it == table.end())
      problems.push_back(dll + " " + function + ": not in the import table");
    else if (it->second > MinimumWindows())
      problems.push_back(dll + " " + function + ": needs Windows " + std::to_string(it->second.first) + "." +
                         std::to_string(it->second.second));
  }
  return problems;
}

TEST(ModuleFile, HeaderNamesTheMinimumWindowsAndNoTime) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  const auto& opt = pe.Nt()->OptionalHeader;
  auto [major, minor] = MinimumWindows();
  EXPECT_EQ(opt.MajorOperatingSystemVersion, major);
  EXPECT_EQ(opt.MinorOperatingSystemVersion, minor);
  EXPECT_EQ(opt.MajorSubsystemVersion, major);
  EXPECT_EQ(opt.MinorSubsystemVersion, minor);
  EXPECT_EQ(opt.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  EXPECT_EQ(opt.MajorImageVersion, FENWARP_VERSION_MAJOR);
  EXPECT_EQ(opt.MinorImageVersion, FENWARP_VERSION_MINOR);
  // Time stamps would make two builds of one commit differ.
  EXPECT_EQ(pe.Nt()->FileHeader.TimeDateStamp, 0u);
  ASSERT_NE(pe.ResourceRoot(), nullptr);
  EXPECT_EQ(pe.ResourceRoot()->TimeDateStamp, 0u);
  ASSERT_NE(pe.ExportDirectory(), nullptr);
  EXPECT_EQ(pe.ExportDirectory()->TimeDateStamp, 0u);
}

TEST(ModuleFile, ImportsNothingTheMinimumWindowsLacks) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  ASSERT_FALSE(pe.ImportedFunctions().empty());
  EXPECT_EQ(ImportsBeyondTheMinimum(pe), std::vector<std::string>{});
}

TEST(ModuleFile, ImportCheckCatchesTheThreadsRuntimesVistaCall) {
  // This test program is built with the posix-threads runtime, which needs
  // GetTickCount64 (Vista): the check must see it.
  char self[MAX_PATH];
  ASSERT_NE(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  PeFile pe(self);
  ASSERT_TRUE(pe.ok());
  auto problems = ImportsBeyondTheMinimum(pe);
  EXPECT_NE(std::find(problems.begin(), problems.end(), "KERNEL32.dll GetTickCount64: needs Windows 6.0"),
            problems.end());
}

// ---- the version everywhere ----

std::string VersionString(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr)
    return "(missing)";
  return std::string(value);
}

TEST(ModuleFile, VersionResourceTellsWhichBuildItIs) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(ModulePath().c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(ModulePath().c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD ms = FENWARP_VERSION_MAJOR << 16 | FENWARP_VERSION_MINOR, ls = FENWARP_VERSION_PATCH << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flag";

  EXPECT_EQ(VersionString(info, "FileVersion"), FENWARP_VERSION_TEXT);
  EXPECT_EQ(VersionString(info, "ProductVersion"), FENWARP_VERSION_TEXT);
  EXPECT_EQ(VersionString(info, "OriginalFilename"), "Fenwarp.aip");
  EXPECT_EQ(VersionString(info, "ProductName"), "Fenwarp");
  EXPECT_NE(VersionString(info, "FileDescription").find("Fenwarp"), std::string::npos);
  EXPECT_EQ(VersionString(info, "LegalCopyright").rfind("Copyright ", 0), 0u);
}

TEST(ModuleFile, AboutBoxShowsTheSameVersion) {
  host::DialogTemplate about;
  std::string error;
  ASSERT_TRUE(host::LoadModuleTemplate(IDD_ABOUT, &about, &error)) << error;
  ASSERT_GE(about.items.size(), 2u);
  EXPECT_NE(about.items[1].text.find(std::string("version ") + FENWARP_VERSION_TEXT), std::string::npos)
      << about.items[1].text;
}

// The module's size, held under a limit so that growth shows up in review.
// The limit leaves room above today's files, as the toolchain's ordinary link
// makes them (178.5 KiB for 32-bit hosts, 120.5 KiB for 64-bit ones); raise
// it only for a reason that belongs in the commit that raises it.
constexpr std::streamoff kModuleSizeLimit = 192 * 1024;

TEST(ModuleFile, StaysUnderItsSizeLimit) {
  std::ifstream in(ModulePath(), std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in);
  EXPECT_LE(static_cast<std::streamoff>(in.tellg()), kModuleSizeLimit);
}

}  // namespace
