// "AI Menu Suite" 8: the host's menus, groups and items.
#pragma once

#include "sdk/abi.h"

namespace sdk {

// What AddMenuItem needs besides the item's own name.
struct MenuItemData {
  const char* groupName;       // the group that receives the item
  UnicodeStringRef itemText;   // the text shown; the host copies it
};

struct MenuSuite {
  static constexpr const char* kName = "AI Menu Suite";
  static constexpr std::int32_t kVersion = 8;

  // Add an item named `itemName` to data->groupName with data->itemText. The
  // handle comes back in later "AI Menu" messages. `options` are the host's bits,
  // passed through unchanged. Fails when the group does not exist.
  Err(FWAPI* AddMenuItem)(PluginRef plugin, const char* itemName, const MenuItemData* data,
                          std::int32_t options, MenuItemHandle* item);

  // Make a new group `groupName` shown as the submenu of `item`.
  Err(FWAPI* AddMenuGroupAsSubMenu)(const char* groupName, std::int32_t options, MenuItemHandle item,
                                    MenuGroupHandle* group);

  Err(FWAPI* CountMenuGroups)(std::int32_t* count);
  Err(FWAPI* GetNthMenuGroup)(std::int32_t index, MenuGroupHandle* group);

  // The group's name, a string the host owns and keeps valid while it runs.
  Err(FWAPI* GetMenuGroupName)(MenuGroupHandle group, const char** name);

  // From now on the host enables and disables `item` by itself according to
  // `action` and the six condition masks (host-defined bits).
  Err(FWAPI* UpdateMenuItemAutomatically)(MenuItemHandle item, std::int32_t action, std::int32_t ifTrue,
                                          std::int32_t ifFalse, std::int32_t ifDocTrue,
                                          std::int32_t ifDocFalse, std::int32_t ifSelTrue,
                                          std::int32_t ifSelFalse);
};

}  // namespace sdk
