// The floor: a module that makes, for each message the bench measures, exactly
// the plug-in's host calls with the same arguments and the same system calls
// (registry, settings file, file checks, the process started), with the least
// code that can: no classes, fixed tables, each piece of a path or of the
// command line copied once to where the previous one ended, with the lengths
// the host and the system already answered (the folder's text is measured
// once), numbers with to_chars and from_chars (printf and atoi would cost the
// floor more than the plug-in spends on the same text).
// Its only error handling is to stop where a refused request stops the
// plug-in, or skip what it skips: a module that went on past a refusal would
// make host calls the plug-in never makes. After a refusal it gives nothing
// back: the plug-in's clean-up on that path is not measured.
// The plug-in is measured against it in the same process, on the same host,
// through the same loader; fenwarp_bench_checks fails when its host calls
// stop being the plug-in's, on success and with any one request refused.
//
// Every message but "SP Access" acquires the 22 suites of the suite table in
// its order and releases them in the same order afterwards; the routing makes
// the plug-in's string compares. Start-up allocates the 32-byte globals block,
// reads the settings folder, detects the applications, makes the settings
// file writable and reads it (on a first start writes it instead) and adds
// the menus. "AI Update" runs no handler. "AI Go" is the send of the
// selection. Shut-down frees the block.
#include <charconv>
#include <cstring>

#include "plugin/platform/platform.h"
#include "plugin/settings/target_apps.h"
#include "sdk/abi.h"
#include "sdk/action_suite.h"
#include "sdk/adm_suites.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"
#include "sdk/file_format_suite.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/message.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/unused_suites.h"
#include "sdk/user_suite.h"

namespace {

namespace platform = fenwarp::platform;

struct Row {
  const char* name;
  std::int32_t version;
};

template <typename Suite>
constexpr Row Of() {
  return Row{Suite::kName, Suite::kVersion};
}

constexpr Row kTable[] = {
    Of<sdk::SPBlocksSuite>(),     Of<sdk::MdMemorySuite>(),      Of<sdk::SPAccessSuite>(),
    Of<sdk::FixedMathSuite>(),    Of<sdk::ArtSuite>(),           Of<sdk::UserSuite>(),
    Of<sdk::UndoSuite>(),         Of<sdk::UnicodeStringSuite>(), Of<sdk::ArtSetSuite>(),
    Of<sdk::DocumentListSuite>(), Of<sdk::DocumentSuite>(),      Of<sdk::MatchingArtSuite>(),
    Of<sdk::FilePathSuite>(),     Of<sdk::FoldersSuite>(),       Of<sdk::MenuSuite>(),
    Of<sdk::ActionManagerSuite>(), Of<sdk::ADMBasicSuite>(),     Of<sdk::ADMDialogSuite>(),
    Of<sdk::ADMItemSuite>(),      Of<sdk::ADMIconSuite>(),       Of<sdk::ADMListSuite>(),
    Of<sdk::ADMEntrySuite>(),
};
static_assert(sizeof kTable / sizeof kTable[0] == 22, "the suite table has 22 rows");

const void* gSuites[22];

// Copies `n` bytes of `text` to `to` and answers where the next piece goes.
char* Put(char* to, const char* text, std::size_t n) {
  std::memcpy(to, text, n);
  return to + n;
}
template <std::size_t N>
char* Put(char* to, const char (&text)[N]) {
  return Put(to, text, N - 1);
}

template <typename Suite>
const Suite& S(int row) {
  return *static_cast<const Suite*>(gSuites[row]);
}
const sdk::SPBlocksSuite& Blocks() { return S<sdk::SPBlocksSuite>(0); }
const sdk::UnicodeStringSuite& Strings() { return S<sdk::UnicodeStringSuite>(7); }
const sdk::ArtSetSuite& ArtSets() { return S<sdk::ArtSetSuite>(8); }
const sdk::DocumentListSuite& DocumentList() { return S<sdk::DocumentListSuite>(9); }
const sdk::DocumentSuite& Document() { return S<sdk::DocumentSuite>(10); }
const sdk::FilePathSuite& FilePaths() { return S<sdk::FilePathSuite>(12); }
const sdk::FoldersSuite& Folders() { return S<sdk::FoldersSuite>(13); }
const sdk::MenuSuite& Menus() { return S<sdk::MenuSuite>(14); }
const sdk::ActionManagerSuite& Actions() { return S<sdk::ActionManagerSuite>(15); }

constexpr std::int32_t Key(const char (&k)[5]) { return k[0] << 24 | k[1] << 16 | k[2] << 8 | k[3]; }

// The applications are the plug-in's own table: the floor stands in for the
// module, and a module includes no host header.
using fenwarp::TargetApp;
using fenwarp::TargetApps;

void* gBlock = nullptr;
std::int32_t gInstalled = 0, gApp = 0, gExportType = 0, gOptimise = 1;

bool ReadAppPath(const char* key, char (&folder)[256]) {
  platform::RegistryKey opened = nullptr;
  std::uint32_t size = sizeof folder;
  folder[0] = '\0';
  bool ok = platform::OpenUserKey(key, &opened) == 0 &&
            platform::QueryValue(opened, "AppPath", reinterpret_cast<unsigned char*>(folder), &size) == 0;
  if (opened) platform::CloseKey(opened);
  return ok && folder[0] != '\0';
}

std::int32_t ReadNumber(const char* key, const char* file, std::int32_t fallback) {
  char text[16];
  std::uint32_t length = platform::ReadProfileString("General", key, "", text, sizeof text, file);
  std::int32_t value = fallback;
  std::from_chars(text, text + length, value);
  return value;
}

void WriteNumber(const char* key, std::int32_t value, const char* file) {
  char text[12];
  *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
  platform::WriteProfileString("General", key, text, file);
}

// False when the host refused one of the requests: there is no file then.
bool SettingsFile(char (&file)[512]) {
  sdk::FilePathRef folder = nullptr;
  sdk::UnicodeStringRef text = nullptr;
  std::int32_t length = 0;
  void* buffer = nullptr;
  if (Folders().FindFolder(sdk::kSettingsFolderKind, 0, &folder) || FilePaths().GetFullPath(folder, 0, &text) ||
      Strings().GetLength(text, 0, &length) || Blocks().AllocateBlock(length + 1, &buffer) ||
      Strings().GetText(text, 0, static_cast<char*>(buffer), length + 1))
    return false;
  Put(Put(file, static_cast<char*>(buffer), length), "\\FenwarpSettings.ini\0");
  Blocks().FreeBlock(buffer);
  Strings().Destroy(text);
  FilePaths().Release(folder);
  return true;
}

void AddMenus(sdk::PluginRef plugin) {
  std::int32_t count = 0;
  const char* name = nullptr;
  sdk::MenuGroupHandle group = nullptr;
  if (Menus().CountMenuGroups(&count)) return;
  bool exists = false;
  for (std::int32_t i = count - 1; i >= 0 && !exists; --i) {
    if (Menus().GetNthMenuGroup(i, &group) || Menus().GetMenuGroupName(group, &name)) return;
    exists = name && std::strcmp(name, "EmbroideyWindowGroup") == 0;
  }
  sdk::UnicodeStringRef submenuText = nullptr, sendText = nullptr, settingsText = nullptr;
  sdk::MenuItemHandle submenu = nullptr, send = nullptr, settings = nullptr;
  if (!exists) {
    if (Strings().Initialize("Embroidery", 0, &submenuText)) return;
    sdk::MenuItemData data{"Export Document", submenuText};
    if (Menus().AddMenuItem(plugin, "EmbroideyWindowGroup", &data, 0, &submenu) ||
        Menus().AddMenuGroupAsSubMenu("EmbroideyWindowGroup", 1, submenu, &group))
      return;
    Strings().Destroy(submenuText);
  }
  if (Strings().Initialize("Send to Emb Application", 0, &sendText)) return;
  sdk::MenuItemData data{"EmbroideyWindowGroup", sendText};
  if (Menus().AddMenuItem(plugin, "Send to Emb Application", &data, 16, &send) ||
      Strings().Initialize("Export Settings", 0, &settingsText))
    return;
  Strings().Destroy(sendText);
  data.itemText = settingsText;
  if (Menus().AddMenuItem(plugin, "Export Settings", &data, 16, &settings)) return;
  Menus().UpdateMenuItemAutomatically(send, 1, 1048578, 0, 0, 0, 0, 0);
  Strings().Destroy(settingsText);
}

void Startup(sdk::SPBasicSuite* basic, sdk::HostMessage* message) {
  if (basic->AllocateBlock(32, &gBlock)) return;
  // Each start begins from the defaults, as the plug-in's new record does.
  gInstalled = 0, gApp = 0, gExportType = 0, gOptimise = 1;
  char file[512];
  bool haveFile = SettingsFile(file);
  char appFolder[256];
  for (const TargetApp& app : TargetApps)
    if (ReadAppPath(app.registryKey, appFolder)) gInstalled |= static_cast<std::int32_t>(app.bit);
  if (!haveFile) {
    // The plug-in goes on with the defaults, as without the file.
  } else if (platform::FileExists(file)) {
    // Start-up only reads, but a later save must succeed: the file is made
    // writable now, as the plug-in makes it (which first asks once more
    // whether the file exists).
    if (!platform::FileIsReadWrite(file)) platform::ClearReadOnly(file);
    gApp = ReadNumber("EmbAppType", file, 0);
    gExportType = ReadNumber("ExportType", file, 0);
    gOptimise = ReadNumber("OptimiseCurves", file, 1) == 1;
  } else {
    WriteNumber("EmbAppType", gApp, file);
    WriteNumber("ExportType", gExportType, file);
    WriteNumber("OptimiseCurves", gOptimise, file);
  }
  if ((gApp & gInstalled) == 0) gApp = gInstalled & -gInstalled;
  AddMenus(message->pluginRef);
}

sdk::Err PlayEmpty(const char* action) {
  sdk::ActionParamBlockRef block = nullptr;
  Actions().NewParamBlock(&block);
  sdk::Err played = Actions().PlayActionEvent(action, sdk::kActionDialogMode, block);
  Actions().DisposeParamBlock(block);
  return played;
}

void Send(sdk::SPBasicSuite* basic) {
  const TargetApp* app = nullptr;
  for (const TargetApp& a : TargetApps)
    if (static_cast<std::int32_t>(a.bit) == gApp) app = &a;
  char folder[256], target[300], command[640];
  if (app == nullptr || !ReadAppPath(app->registryKey, folder)) return;
  std::size_t folderLength = std::strlen(folder);
  char* targetEnd = Put(Put(target, folder, folderLength), "\\Images\\ai_export.emf\0") - 1;
  char* at = Put(Put(command, "\""), folder, folderLength);
  at = Put(Put(at, app->executable, std::strlen(app->executable)), "\" \"");
  at = Put(Put(at, target, targetEnd - target), "\"");
  if (gOptimise) at = Put(at, " -opt");
  if (gExportType == 1) at = Put(at, " -direct");
  else if (gExportType == 2) at = Put(at, " -wizard");
  *at = '\0';
  if (platform::FileExists(target) && !platform::FileIsReadWrite(target)) platform::ClearReadOnly(target);

  const void* suite = nullptr;
  const char* formatName = nullptr;
  if (basic->AcquireSuite(sdk::FileFormatSuite::kName, sdk::FileFormatSuite::kVersion, &suite)) return;
  const auto& formats = *static_cast<const sdk::FileFormatSuite*>(suite);
  std::int32_t count = 0;
  if (formats.CountFileFormats(&count)) return;
  for (std::int32_t i = 0; i < count; ++i) {
    sdk::FileFormatHandle format = nullptr;
    char extension[sdk::kExtensionBufferSize];
    if (formats.GetNthFileFormat(i, &format) || formats.GetFileFormatExtension(format, extension)) continue;
    if (std::strcmp(extension, "emf") == 0) {
      if (formats.GetFileFormatName(format, &formatName)) return;
      break;
    }
  }
  char name[256];
  if (formatName) std::strcpy(name, formatName);
  if (basic->ReleaseSuite(sdk::FileFormatSuite::kName, sdk::FileFormatSuite::kVersion) || !formatName) return;

  sdk::DocumentHandle document = nullptr;
  sdk::UnicodeStringRef targetText = nullptr, title = nullptr, full = nullptr;
  sdk::ArtSetHandle set = nullptr;
  if (Document().GetDocument(&document) || Strings().Initialize(target, 0, &targetText) ||
      Document().GetDocument(&document) || ArtSets().NewArtSet(&set) || ArtSets().SelectedArtSet(set) ||
      ArtSets().CountArtSet(set, &count))
    return;
  ArtSets().DisposeArtSet(&set);
  if (PlayEmpty("adobe_copy")) return;

  sdk::ActionParamBlockRef block = nullptr;
  Actions().NewParamBlock(&block);
  if (Strings().Initialize("MyDocument", 0, &title) || Actions().SetUnicodeString(block, Key("name"), title) ||
      Actions().SetInteger(block, Key("colr"), 1) || Actions().SetReal(block, Key("wdth"), 612) ||
      Actions().SetReal(block, Key("heit"), 792) || Actions().SetInteger(block, Key("rulr"), 1) ||
      Actions().SetInteger(block, Key("rast"), 72) || Actions().SetInteger(block, Key("pxpr"), 32) ||
      Actions().PlayActionEvent("adobe_newDocument", sdk::kActionDialogMode, block))
    return;
  Strings().Destroy(title);
  Actions().DisposeParamBlock(block);
  sdk::DocumentHandle temporary = nullptr;
  if (DocumentList().GetNthDocument(&temporary, 0) || DocumentList().Activate(temporary, 1) ||
      PlayEmpty("adobe_paste"))
    return;

  sdk::FilePathRef path = nullptr;
  const unsigned char parm[4] = {};
  block = nullptr;
  Actions().NewParamBlock(&block);
  if (FilePaths().NewFromText(targetText, 1, &path) || Actions().SetRawData(block, Key("parm"), sizeof parm, parm) ||
      FilePaths().GetFullPath(path, 0, &full))
    return;
  sdk::Err named = Actions().SetUnicodeString(block, Key("name"), full);
  Strings().Destroy(full);
  if (named || Actions().SetString(block, Key("frmt"), name) || Actions().SetString(block, Key("extn"), "emf") ||
      Actions().PlayActionEvent("adobe_exportDocument", sdk::kActionDialogMode, block) ||
      Document().SetDocumentModified(0) || DocumentList().Close(temporary))
    return;
  FilePaths().Release(path);
  Actions().DisposeParamBlock(block);
  Strings().Destroy(targetText);

  if (platform::FileExists(target) && platform::FileIsReadWrite(target)) platform::StartProcess(command);
}

}  // namespace

FW_EXPORT sdk::Err FWAPI PluginMain(const char* caller, const char* selector, void* raw) {
  auto* message = static_cast<sdk::HostMessage*>(raw);
  sdk::SPBasicSuite* basic = message->basicSuite;
  if (basic->IsEqual(caller, sdk::caller::kAccess)) return sdk::kNoErr;

  sdk::Err result = sdk::kNoErr;
  for (int i = 0; i < 22 && result == sdk::kNoErr; ++i)
    result = basic->AcquireSuite(kTable[i].name, kTable[i].version, &gSuites[i]);
  if (result == sdk::kNoErr) {
    if (basic->IsEqual(caller, sdk::caller::kInterface)) {
      if (basic->IsEqual(selector, sdk::selector::kStartup)) {
        Startup(basic, message);
      } else if (!basic->IsEqual(selector, sdk::selector::kAbout) &&
                 basic->IsEqual(selector, sdk::selector::kShutdown)) {
        basic->FreeBlock(gBlock);
      }
    } else if (basic->IsEqual(caller, sdk::caller::kMenu)) {
      if (basic->IsEqual(selector, sdk::selector::kGo)) Send(basic);
      else basic->IsEqual(selector, sdk::selector::kUpdate);
    }
  }
  for (int i = 0; i < 22; ++i)
    if (basic->ReleaseSuite(kTable[i].name, kTable[i].version) != sdk::kNoErr) break;
  return result;
}
