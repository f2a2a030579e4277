// The plug-in's group and its two command items, added once at start-up.
#include <cstring>

#include "plugin/menus/menus.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/ai_types.h"

namespace fenwarp {
namespace {

constexpr const char* kPluginGroup = "EmbroideyWindowGroup";
constexpr const char* kSubmenuText = "Embroidery";
constexpr const char* kHostGroup = "Export Document";
constexpr const char* kSendItem = "Send to Emb Application";
constexpr const char* kSettingsItem = "Export Settings";

// Option bits, action and condition mask are the host's; they pass unchanged.
constexpr std::int32_t kSubmenuItemOptions = 0;
constexpr std::int32_t kSubmenuGroupOptions = 1;
constexpr std::int32_t kCommandItemOptions = 16;
constexpr std::int32_t kAutoUpdateAction = 1;
constexpr std::int32_t kSendEnableMask = 0x100002;

// True when the host already has a group of exactly our name, e.g. made by
// another plug-in that shares it. Searched from the last group down.
bool PluginGroupExists(const sdk::MenuSuite& menu) {
  std::int32_t count = 0;
  ThrowIfError(menu.CountMenuGroups(&count));
  for (std::int32_t index = count - 1; index >= 0; --index) {
    sdk::MenuGroupHandle group = nullptr;
    ThrowIfError(menu.GetNthMenuGroup(index, &group));
    const char* name = nullptr;
    ThrowIfError(menu.GetMenuGroupName(group, &name));
    if (name != nullptr && std::strcmp(name, kPluginGroup) == 0) return true;
  }
  return false;
}

}  // namespace

sdk::Err AddPluginMenus(sdk::HostMessage* message) {
  return Guarded([&] {
    const sdk::MenuSuite& menu = Held(sMenu);
    ThrowIfFalse(gGlobals != nullptr, sdk::kCantErr);
    sdk::PluginRef plugin = message->pluginRef;

    if (!PluginGroupExists(menu)) {
      ai::UnicodeString submenuText(kSubmenuText);
      sdk::MenuItemData submenuData{kHostGroup, submenuText.Ref()};
      sdk::MenuItemHandle submenuItem = nullptr;
      ThrowIfError(menu.AddMenuItem(plugin, kPluginGroup, &submenuData, kSubmenuItemOptions, &submenuItem));
      sdk::MenuGroupHandle group = nullptr;
      ThrowIfError(menu.AddMenuGroupAsSubMenu(kPluginGroup, kSubmenuGroupOptions, submenuItem, &group));
    }

    // One description serves both items; only its text changes between them.
    ai::UnicodeString itemText(kSendItem);
    sdk::MenuItemData data{kPluginGroup, itemText.Ref()};
    // A handle is stored only once its item really exists.
    sdk::MenuItemHandle item = nullptr;
    ThrowIfError(menu.AddMenuItem(plugin, kSendItem, &data, kCommandItemOptions, &item));
    gGlobals->sendMenuItem = item;

    itemText = ai::UnicodeString(kSettingsItem);
    data.itemText = itemText.Ref();
    item = nullptr;
    ThrowIfError(menu.AddMenuItem(plugin, kSettingsItem, &data, kCommandItemOptions, &item));
    gGlobals->settingsMenuItem = item;

    return menu.UpdateMenuItemAutomatically(gGlobals->sendMenuItem, kAutoUpdateAction, kSendEnableMask, 0, 0, 0,
                                            0, 0);
  });
}

}  // namespace fenwarp
