// "AI Menu Suite" 8 over the host's menu model (host/menus.h).
#include <array>

#include "host/menus.h"
#include "host/suites/catalog.h"
#include "host/suites/string_suites.h"
#include "sdk/menu_suite.h"

namespace host {
namespace {

// Lets a module add menu items and submenus to the host's menu model, list the groups and set how
// an item updates itself. Handles are the addresses of the host's MenuItem and MenuGroup objects,
// and the Menus component turns them back into objects, giving null for those it does not accept.
// Arguments are checked before the model is touched, so a refused call leaves no half-made item or
// group. A submenu needs its parent first: AddMenuItem supplies the item handle that
// AddMenuGroupAsSubMenu takes.
constexpr const char* kSuite = sdk::MenuSuite::kName;

template <typename T>
sdk::MenuItemHandle ItemHandle(T* item) {
  // T may be MenuItem or const MenuItem; the const_cast brings both to the one pointer type the
  // handle is made from.
  return reinterpret_cast<sdk::MenuItemHandle>(const_cast<MenuItem*>(item));
}
sdk::MenuGroupHandle GroupHandle(const MenuGroup* group) {
  return reinterpret_cast<sdk::MenuGroupHandle>(const_cast<MenuGroup*>(group));
}

// Adds an item to an existing group. The item refers to its group by name, and the group must be
// there already, or the call answers kNoSuchMenuGroupErr.
sdk::Err FWAPI AddMenuItem(sdk::PluginRef plugin, const char* itemName, const sdk::MenuItemData* data,
                           std::int32_t options, sdk::MenuItemHandle* item) {
  // The arguments are recorded before they are checked, so null pointers have to be replaced by
  // empty text here.
  nlohmann::json args = {{"name", itemName ? itemName : ""}, {"options", options}};
  if (data != nullptr) {
    args["group"] = data->groupName ? data->groupName : "";
    args["textString"] = HandleName(data->itemText);
  }
  HostCall call(kSuite, "AddMenuItem", std::move(args));
  if (call.fault()) return call.Return(*call.fault());
  if (itemName == nullptr || data == nullptr || data->groupName == nullptr || item == nullptr) {
    call.Misuse("null argument");
    return call.Return(sdk::kCantErr);
  }
  if (plugin != call.host().PluginRef()) {
    call.Misuse("plug-in reference is not the one the host gave");
    return call.Return(sdk::kCantErr);
  }
  // A null itemText counts as empty text and is accepted; a dead or foreign handle gives nullopt,
  // with the misuse already recorded by StringText. The module's string is only read, so the
  // module still has to destroy it.
  auto text = StringText(call, data->itemText);
  if (!text) return call.Return(sdk::kCantErr);
  Menus& menus = call.host().Get<Menus>();
  if (menus.FindGroup(data->groupName) == nullptr) return call.Return(kNoSuchMenuGroupErr);
  MenuItem& made = menus.NewItem();
  made.plugin = plugin;
  made.name = itemName;
  made.text = *text;
  made.group = data->groupName;
  made.options = options;
  *item = ItemHandle(&made);
  return call.Return(sdk::kNoErr, {{"item", HandleName(*item)}, {"text", *text}});
}

// Makes a new group and hangs it under an item. Group names are unique across the menu model and
// an item carries at most one submenu; the name is tested first, so a call that breaks both rules
// answers kMenuGroupExistsErr.
sdk::Err FWAPI AddMenuGroupAsSubMenu(const char* groupName, std::int32_t options, sdk::MenuItemHandle item,
                                     sdk::MenuGroupHandle* group) {
  HostCall call(kSuite, "AddMenuGroupAsSubMenu",
                {{"name", groupName ? groupName : ""}, {"options", options}, {"item", HandleName(item)}});
  if (call.fault()) return call.Return(*call.fault());
  if (groupName == nullptr || group == nullptr) {
    call.Misuse("null argument");
    return call.Return(sdk::kCantErr);
  }
  Menus& menus = call.host().Get<Menus>();
  MenuItem* parent = menus.MutableItem(item);
  if (parent == nullptr) {
    call.Misuse("handle is not a host menu item");
    return call.Return(sdk::kCantErr);
  }
  if (menus.FindGroup(groupName) != nullptr) return call.Return(kMenuGroupExistsErr);
  if (parent->submenu != nullptr) return call.Return(kHasSubmenuErr);
  MenuGroup& made = menus.NewGroup();
  made.name = groupName;
  made.options = options;
  made.parentItem = parent;
  made.owner = "plug-in";
  // The link runs both ways, parentItem up and submenu down. Setting submenu is also what makes a
  // second call on this item answer kHasSubmenuErr.
  parent->submenu = &made;
  *group = GroupHandle(&made);
  return call.Return(sdk::kNoErr, {{"group", HandleName(*group)}});
}

sdk::Err FWAPI CountMenuGroups(std::int32_t* count) {
  HostCall call(kSuite, "CountMenuGroups");
  if (call.fault()) return call.Return(*call.fault());
  if (count == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  *count = static_cast<std::int32_t>(call.host().Get<Menus>().LiveGroups().size());
  return call.Return(sdk::kNoErr, {{"count", *count}});
}

sdk::Err FWAPI GetNthMenuGroup(std::int32_t index, sdk::MenuGroupHandle* group) {
  HostCall call(kSuite, "GetNthMenuGroup", {{"index", index}});
  if (call.fault()) return call.Return(*call.fault());
  if (group == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  // The live groups are gathered afresh on each call, so an index fits the count only if no group
  // came or went in between.
  const auto groups = call.host().Get<Menus>().LiveGroups();
  if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) {
    // Unlike GetNthFileFormat, an index outside the list is recorded as a misuse: with three
    // groups only 0, 1 and 2 will do.
    call.Misuse("index out of range");
    return call.Return(kBadMenuIndexErr);
  }
  *group = GroupHandle(groups[static_cast<std::size_t>(index)]);
  return call.Return(sdk::kNoErr, {{"group", HandleName(*group)}});
}

sdk::Err FWAPI GetMenuGroupName(sdk::MenuGroupHandle group, const char** name) {
  HostCall call(kSuite, "GetMenuGroupName", {{"group", HandleName(group)}});
  if (call.fault()) return call.Return(*call.fault());
  MenuGroup* g = call.host().Get<Menus>().Group(group);
  if (g == nullptr || name == nullptr) {
    call.Misuse(g == nullptr ? "handle is not a host menu group" : "null out pointer");
    return call.Return(sdk::kCantErr);
  }
  *name = g->name.c_str();  // the host owns it for as long as it runs
  return call.Return(sdk::kNoErr, {{"name", g->name}});
}

// Stores the update rule on the item and evaluates nothing. A later call for the same item
// replaces the action and all six masks together.
sdk::Err FWAPI UpdateMenuItemAutomatically(sdk::MenuItemHandle item, std::int32_t action, std::int32_t ifTrue,
                                           std::int32_t ifFalse, std::int32_t ifDocTrue, std::int32_t ifDocFalse,
                                           std::int32_t ifSelTrue, std::int32_t ifSelFalse) {
  // The order of the array is the order of the parameters, and readers of updateMasks depend on
  // it: slot 0 is ifTrue, slot 5 is ifSelFalse.
  std::array<std::int32_t, 6> masks{ifTrue, ifFalse, ifDocTrue, ifDocFalse, ifSelTrue, ifSelFalse};
  HostCall call(kSuite, "UpdateMenuItemAutomatically",
                {{"item", HandleName(item)}, {"action", action}, {"masks", masks}});
  if (call.fault()) return call.Return(*call.fault());
  MenuItem* target = call.host().Get<Menus>().MutableItem(item);
  if (target == nullptr) {
    call.Misuse("handle is not a host menu item");
    return call.Return(sdk::kCantErr);
  }
  target->autoUpdate = true;
  target->updateAction = action;
  target->updateMasks = masks;
  return call.Return(sdk::kNoErr);
}

// Filled by position, so the order must follow the members of sdk::MenuSuite.
const sdk::MenuSuite kTable = {AddMenuItem,     AddMenuGroupAsSubMenu, CountMenuGroups,
                               GetNthMenuGroup, GetMenuGroupName,      UpdateMenuItemAutomatically};

}  // namespace

const void* MenuSuiteTable() { return &kTable; }

}  // namespace host
