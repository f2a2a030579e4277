// The shipped module with the C runtime's memory refused to it: the exception
// the C++ runtime then throws from deep inside its own string code must unwind
// through the runtime's functions and the module's to the entry point, which
// answers '!MEM', with every host resource given back on the way. A function
// on that way without its unwind entry ends the process instead.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/host.h"
#include "host/menus.h"
#include "host/player.h"
#include "sdk/codes.h"

namespace {

using Malloc = void*(__cdecl*)(std::size_t);

Malloc gRealMalloc = nullptr;
bool gRefuse = false;

void* __cdecl RefusingMalloc(std::size_t size) { return gRefuse ? nullptr : gRealMalloc(size); }

// The module's import of msvcrt's malloc, pointed at RefusingMalloc for the
// owner's life. Only the module's own calls go through it: the host keeps
// its memory.
class MallocOfModule {
 public:
  explicit MallocOfModule(HMODULE module) : slot_(Find(module)) {
    if (slot_ == nullptr) return;
    gRealMalloc = reinterpret_cast<Malloc>(*slot_);
    Write(reinterpret_cast<ULONG_PTR>(&RefusingMalloc));
  }
  ~MallocOfModule() {
    gRefuse = false;
    if (slot_ != nullptr) Write(reinterpret_cast<ULONG_PTR>(gRealMalloc));
  }
  MallocOfModule(const MallocOfModule&) = delete;
  MallocOfModule& operator=(const MallocOfModule&) = delete;

  bool found() const { return slot_ != nullptr; }

 private:
  static ULONG_PTR* Find(HMODULE module) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); dll->Name != 0;
         ++dll) {
      if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), "msvcrt.dll") != 0) continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "malloc") == 0)
          return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
      }
    }
    return nullptr;
  }

  void Write(ULONG_PTR value) {
    DWORD was = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, was, &was);
  }

  ULONG_PTR* slot_;
};

// An Apply whose settings file name is too long reads the whole name once
// more to show it, as a std::string. With no memory that string's allocation
// throws std::bad_alloc while the host's conversion block, the folder's text
// and the folder's path are held: it passes the module's host-error handlers
// and the owners of all three, which give them back, and becomes '!MEM' at
// the entry point. The user is told.
TEST(RefusedMemory, AnApplyWithoutMemoryAnswersMemAndGivesEverythingBack) {
  host::Host host;
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  HMODULE module = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(player.module().entry()), &module));
  MallocOfModule refusing(module);
  ASSERT_TRUE(refusing.found()) << "the module imports no malloc from msvcrt.dll";

  host::Folders& folders = host.Get<host::Folders>();
  folders.SetSettingsFolder(folders.settingsFolder() + "\\" + std::string(240, 'd'));
  auto& dialogs = host.Get<host::DialogManager>();
  dialogs.Script("FenwarpSettingsDialog", {host::DialogAction::Push(1)});
  sdk::MenuItemHandle settings = host.Get<host::Menus>().ItemByText("Export Settings");
  ASSERT_NE(settings, nullptr);

  const std::size_t held = host.ledger().CountAll();
  gRefuse = true;
  sdk::Err answer = player.SendMenu("AI Go", settings);
  gRefuse = false;
  EXPECT_EQ(answer, sdk::kOutOfMemoryErr);
  for (const auto& alert : host.alerts())
    EXPECT_EQ(alert.text.find("could not be saved"), std::string::npos) << "no alert text without memory";
  const host::ShownDialog* report = dialogs.LastShown("Error Dialog");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Item(3).text, "!MEM");
  EXPECT_EQ(host.ledger().CountAll(), held) << "the block, text and path are given back: " << host.ledger().Summary();

  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  for (const std::string& m : host.misuses()) ADD_FAILURE() << "misuse: " << m;
}

}  // namespace
