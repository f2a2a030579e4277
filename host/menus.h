// The host's menus ("AI Menu Suite" 8): named groups holding items, an item
// can carry a group as its submenu, and an item can be left to the host to
// enable by itself. The group "Export Document" exists from the start.
//
// A plug-in's items live from the time it adds them until it is shut down:
// then the host takes them away, with the groups made as their submenus and
// whatever those hold, as a host does with the menus of a plug-in that is
// done. Unloading the plug-in's code keeps them. A plug-in cannot remove an
// item itself. Gone items and groups stay listed in items() and groups() (so
// a run can tell what was added), marked `removed`; everything else, the
// suite's operations included, sees only the live ones, and a gone item's
// handle is no longer a host menu item.
//
// Tests and tools act as the user through ItemByText: it finds the handle the
// module was given, which the caller then plays with Player::SendMenu("AI Go").
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "host/host.h"
#include "sdk/abi.h"
#include "sdk/codes.h"

namespace host {

// Codes of this host's menu suite.
constexpr sdk::Err kNoSuchMenuGroupErr = sdk::FourCC("MGp?");  // AddMenuItem into a missing group
constexpr sdk::Err kMenuGroupExistsErr = sdk::FourCC("MGp!");  // a second group of the same name
constexpr sdk::Err kHasSubmenuErr = sdk::FourCC("MSb!");       // the item already shows a submenu
constexpr sdk::Err kBadMenuIndexErr = sdk::FourCC("MIdx");     // GetNthMenuGroup out of range

struct MenuItem;

struct MenuGroup {
  std::string name;
  std::int32_t options = 0;
  const MenuItem* parentItem = nullptr;  // set when the group is an item's submenu
  std::string owner;                     // "host", "plug-in", or who a test says made it
  bool removed = false;
};

struct MenuItem {
  sdk::PluginRef plugin = nullptr;
  std::string name;
  std::string text;
  std::string group;  // name of the group that holds it
  std::int32_t options = 0;
  const MenuGroup* submenu = nullptr;
  bool autoUpdate = false;
  std::int32_t updateAction = 0;
  std::array<std::int32_t, 6> updateMasks{};
  bool removed = false;
};

class Menus : public Component {
 public:
  Menus();

  // A group that exists before the module starts (as another plug-in's would).
  // Existing names are refused with false.
  bool AddGroup(const std::string& name, const std::string& owner = "another plug-in");

  // The plug-in `plugin` is shut down: its items go, and the groups that are
  // their submenus, with every item in those.
  void RemovePlugin(sdk::PluginRef plugin);

  // Every group and item ever made, gone ones included.
  const std::deque<MenuGroup>& groups() const { return groups_; }
  const std::deque<MenuItem>& items() const { return items_; }
  // Live groups in the order they were made.
  std::vector<const MenuGroup*> LiveGroups() const;
  const MenuGroup* FindGroup(const std::string& name) const;
  // Items of one group, in the order they were added.
  std::vector<const MenuItem*> ItemsOf(const std::string& group) const;

  // The handle of the `occurrence`-th live item (from 1, in the order they
  // were added) whose text is `text`, or null.
  sdk::MenuItemHandle ItemByText(const std::string& text, std::size_t occurrence = 1) const;
  const MenuItem* Item(sdk::MenuItemHandle handle) const;

  // Suite operations' access to the model.
  MenuGroup* Group(sdk::MenuGroupHandle handle);
  MenuItem* MutableItem(sdk::MenuItemHandle handle);
  MenuItem& NewItem() { return items_.emplace_back(); }
  MenuGroup& NewGroup() { return groups_.emplace_back(); }

 private:
  // deques: handles are addresses, which must stay put as the menus grow.
  std::deque<MenuGroup> groups_;
  std::deque<MenuItem> items_;
};

}  // namespace host
