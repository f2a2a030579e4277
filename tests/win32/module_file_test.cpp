// The shipped module as a file: its export table, its imports, and its PIPL
// registration resource byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/module.h"

namespace {

std::string ModulePath() {
  std::string p = host::Module::DefaultPath();
  if (!p.empty() && p[0] == '/') p = "Z:" + p;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

// A minimal reader of the PE image on disk.
class PeFile {
 public:
  explicit PeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool ok() const { return bytes_.size() > 0x200; }

  // The headers common to PE32 and PE32+ (the optional header differs).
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
    const auto& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress == 0) return dlls;
    for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(&bytes_[Offset(dir.VirtualAddress)]);
         imp->Name != 0; ++imp)
      dlls.push_back(StringAt(imp->Name));
    return dlls;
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

}  // namespace
