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
  auto found = [&](const char* text, std::size_t occurrence) { return menus.Item(menus.ItemByText(text, occurrence)); };

  EXPECT_EQ(menus.Item(menus.ItemByText("Send")), &first);
  EXPECT_EQ(found("Send", 2), &second);
  EXPECT_EQ(found("Send", 3), &third);
  EXPECT_EQ(menus.ItemByText("Send", 4), nullptr);
  second.removed = true;
  EXPECT_EQ(found("Send", 2), &third) << "a removed item is not counted";
  EXPECT_EQ(menus.ItemByText("Other", 2), nullptr);
}

}  // namespace
