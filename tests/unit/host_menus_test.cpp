// Finding a menu item as the user sees it: by its text, and among several of
// one text by its place, counting only the items the host still holds.
#include <gtest/gtest.h>

#include "host/menus.h"

namespace {

TEST(HostMenus, ItemByTextCountsLiveItemsOfThatTextInOrder) {
  host::Menus menus;
  host::MenuItem& first = menus.NewItem();
  first.text = "Send";
  host::MenuItem& other = menus.NewItem();
  other.text = "Other";
  host::MenuItem& second = menus.NewItem();
  second.text = "Send";
  host::MenuItem& third = menus.NewItem();
  third.text = "Send";
  auto handle = [](host::MenuItem& item) { return reinterpret_cast<sdk::MenuItemHandle>(&item); };

  EXPECT_EQ(menus.ItemByText("Send"), handle(first));
  EXPECT_EQ(menus.ItemByText("Send", 2), handle(second));
  EXPECT_EQ(menus.ItemByText("Send", 3), handle(third));
  EXPECT_EQ(menus.ItemByText("Send", 4), nullptr);
  second.removed = true;
  EXPECT_EQ(menus.ItemByText("Send", 2), handle(third)) << "a removed item is not counted";
  EXPECT_EQ(menus.ItemByText("Other", 2), nullptr);
}

}  // namespace
