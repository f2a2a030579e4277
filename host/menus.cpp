// The host's menu model.
#include "host/menus.h"

namespace host {

Menus::Menus() {
  MenuGroup& exportGroup = NewGroup();
  exportGroup.name = "Export Document";
  exportGroup.owner = "host";
}

bool Menus::AddGroup(const std::string& name, const std::string& owner) {
  // Only live groups count, so the name of a removed group can be used again.
  if (FindGroup(name) != nullptr) return false;
  MenuGroup& group = NewGroup();
  group.name = name;
  group.owner = owner;
  return true;
}

void Menus::RemovePlugin(sdk::PluginRef plugin) {
  for (MenuItem& item : items_) {
    if (item.removed || item.plugin != plugin) continue;
    // Marked, not erased: handles and submenu pointers are addresses of deque elements, and
    // items() must still list what was added.
    item.removed = true;
    // Gone with its submenu; a submenu is the group of the item's name.
    if (item.submenu != nullptr) {
      auto* group = const_cast<MenuGroup*>(item.submenu);
      group->removed = true;
      // Items refer to their group by name, and those in the submenu go whichever plug-in added
      // them.
      for (MenuItem& inside : items_)
        if (inside.group == group->name) inside.removed = true;
    }
  }
}

std::vector<const MenuGroup*> Menus::LiveGroups() const {
  std::vector<const MenuGroup*> out;
  for (const MenuGroup& g : groups_)
    if (!g.removed) out.push_back(&g);
  return out;
}

const MenuGroup* Menus::FindGroup(const std::string& name) const {
  for (const MenuGroup& g : groups_)
    if (!g.removed && g.name == name) return &g;
  return nullptr;
}

std::vector<const MenuItem*> Menus::ItemsOf(const std::string& group) const {
  std::vector<const MenuItem*> out;
  for (const MenuItem& item : items_)
    if (!item.removed && item.group == group) out.push_back(&item);
  return out;
}

sdk::MenuItemHandle Menus::ItemByText(const std::string& text, std::size_t occurrence) const {
  // The count drops only on a live item with the right text, as && stops before it otherwise. With
  // occurrence 2, the first match takes it to 1 and the second to 0, which is returned. An
  // occurrence of 0 wraps to a huge number and finds nothing.
  for (const MenuItem& item : items_)
    if (!item.removed && item.text == text && --occurrence == 0)
      return reinterpret_cast<sdk::MenuItemHandle>(const_cast<MenuItem*>(&item));
  return nullptr;
}

// The handle is only compared with the addresses of live items, not dereferenced, so a null,
// foreign or removed one gives null.
const MenuItem* Menus::Item(sdk::MenuItemHandle handle) const {
  for (const MenuItem& item : items_)
    if (!item.removed && reinterpret_cast<const void*>(&item) == reinterpret_cast<const void*>(handle)) return &item;
  return nullptr;
}

MenuItem* Menus::MutableItem(sdk::MenuItemHandle handle) { return const_cast<MenuItem*>(Item(handle)); }

MenuGroup* Menus::Group(sdk::MenuGroupHandle handle) {
  for (MenuGroup& g : groups_)
    if (!g.removed && reinterpret_cast<const void*>(&g) == reinterpret_cast<const void*>(handle)) return &g;
  return nullptr;
}

}  // namespace host
