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

  const IMAGE_NT_HEADERS32* Nt() const {
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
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
    const auto& dir = Nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0) return names;
    auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(&bytes_[Offset(dir.VirtualAddress)]);
    auto* nameRvas = reinterpret_cast<const DWORD*>(&bytes_[Offset(exp->AddressOfNames)]);
    for (DWORD i = 0; i < exp->NumberOfNames; ++i) names.push_back(StringAt(nameRvas[i]));
    EXPECT_EQ(exp->NumberOfFunctions, exp->NumberOfNames) << "no exports by ordinal only";
    return names;
  }

  std::vector<std::string> Imports() const {
    std::vector<std::string> dlls;
    const auto& dir = Nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return dlls;
    for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(&bytes_[Offset(dir.VirtualAddress)]);
         imp->Name != 0; ++imp)
      dlls.push_back(StringAt(imp->Name));
    return dlls;
  }

 private:
  std::vector<unsigned char> bytes_;
};

TEST(ModuleFile, IsA32BitDllExportingOnlyPluginMain) {
  PeFile pe(ModulePath());
  ASSERT_TRUE(pe.ok());
  EXPECT_EQ(pe.Nt()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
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

std::vector<unsigned char> ExpectedPipl() {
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
  code("ADBE"), code("wx86"), u32(0), u32(12), bytes("PluginMain\0\0", 12);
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
  EXPECT_EQ(actual, ExpectedPipl());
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

// The module's size, held under a limit so that growth shows up in review.
// The limit leaves room above today's file (about 146 KiB); raise it only
// for a reason that belongs in the commit that raises it.
constexpr std::streamoff kModuleSizeLimit = 160 * 1024;

TEST(ModuleFile, StaysUnderItsSizeLimit) {
  std::ifstream in(ModulePath(), std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in);
  EXPECT_LE(static_cast<std::streamoff>(in.tellg()), kModuleSizeLimit);
}

}  // namespace
