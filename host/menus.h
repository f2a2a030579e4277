// The host's menus ("AI Menu Suite" 8): named groups holding items, an item
// can carry a group as its submenu, and an item can be left to the host to
// enable by itself. The group "Export Document" exists from the start.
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
};

class Menus : public Component {
 public:
  Menus();

  // A group that exists before the module starts (as another plug-in's would).
  // Existing names are refused with false.
  bool AddGroup(const std::string& name, const std::string& owner = "another plug-in");

  const std::deque<MenuGroup>& groups() const { return groups_; }
  const std::deque<MenuItem>& items() const { return items_; }
  const MenuGroup* FindGroup(const std::string& name) const;
  // Items of one group, in the order they were added.
  std::vector<const MenuItem*> ItemsOf(const std::string& group) const;

  // The handle of the `occurrence`-th item (from 1, in the order they were
  // added) whose text is `text`, or null.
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
