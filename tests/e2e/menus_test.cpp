// The plug-in's menu group and items as the host sees them after start-up,
// and the menu messages, through the built module.
#include <string>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/menus.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"
#include "support/case_name.h"

namespace fwtest {
namespace {

// The plug-in gives this one name both to its submenu item and to the group behind it. Lookups
// match it exactly, letter case included, so the spelling here has to equal the module's own.
constexpr const char* kGroup = "EmbroideyWindowGroup";
// What "Export Document" shows once the submenu item is in: the item's visible text, which differs
// from its name, kGroup.
const std::vector<std::string> kSub{"Embroidery"};

class MenusTest : public ModuleTest {
 protected:
  host::Menus& menus() { return host.Get<host::Menus>(); }

  // Keeps the order ItemsOf gives, so comparing the result with a list checks number, order and
  // text at once. A group without items gives an empty list.
  std::vector<std::string> TextsOf(const std::string& group) {
    std::vector<std::string> texts;
    for (const host::MenuItem* item : menus().ItemsOf(group)) texts.push_back(item->text);
    return texts;
  }

  // Counts over the whole transcript, not since the last step. A test that wants the calls of one
  // step takes the count before and after it, as the shut-down test does.
  std::size_t MenuCalls() {
    std::size_t n = 0;
    for (const auto& r : host.transcript().Records()) n += r.suite == "AI Menu Suite" ? 1 : 0;
    return n;
  }

  // The two command items, checked wherever their group is.
  void ExpectCommandItems(const std::string& group) {
    auto items = menus().ItemsOf(group);
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // still runs its remaining checks.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name, "Send to Emb Application");
    EXPECT_EQ(items[0]->text, "Send to Emb Application");
    EXPECT_EQ(items[1]->name, "Export Settings");
    EXPECT_EQ(items[1]->text, "Export Settings");
    for (const host::MenuItem* item : items) {
      EXPECT_EQ(item->options, 16);
      EXPECT_EQ(item->plugin, host.PluginRef());
    }
    EXPECT_TRUE(items[0]->autoUpdate);
    EXPECT_EQ(items[0]->updateAction, 1);
    // All six masks are compared, so a value in the wrong slot fails too. The outer parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(items[0]->updateMasks, (std::array<std::int32_t, 6>{0x100002, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(items[1]->autoUpdate) << "only the send item is left to the host";
  }
};

TEST_F(MenusTest, WithoutTheGroupAddsEmbroiderySubmenuToExportDocument) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);

  auto exportItems = menus().ItemsOf("Export Document");
  ASSERT_EQ(exportItems.size(), 1u);
  // A reference, not a copy, because the parent link of the group is compared with this item's
  // address further down.
  const host::MenuItem& submenuItem = *exportItems[0];
  EXPECT_EQ(submenuItem.name, kGroup);
  EXPECT_EQ(submenuItem.text, "Embroidery");
  EXPECT_EQ(submenuItem.options, 0);
  EXPECT_FALSE(submenuItem.autoUpdate);

  const host::MenuGroup* group = menus().FindGroup(kGroup);
  ASSERT_NE(group, nullptr);
  // The link is checked from both ends: the group knows its parent item, and the item knows its
  // submenu.
  EXPECT_EQ(group->parentItem, &submenuItem);
  EXPECT_EQ(submenuItem.submenu, group);
  EXPECT_EQ(group->options, 1);
  ExpectCommandItems(kGroup);
  // The submenu item and the two commands; nothing was added anywhere else.
  EXPECT_EQ(menus().items().size(), 3u);
  // One count, one group fetched, one name read, three items added, one submenu made and one
  // automatic update set: 1 + 1 + 1 + 3 + 1 + 1 = 8.
  EXPECT_EQ(MenuCalls(), 8u) << "the fault table below covers every call";
}

TEST_F(MenusTest, AnExistingGroupReceivesTheItemsAndNoSecondSubmenu) {
  ASSERT_TRUE(menus().AddGroup(kGroup));
  ASSERT_TRUE(menus().AddGroup("Some Other Group"));  // searched past: the last group is looked at first
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_TRUE(menus().ItemsOf("Export Document").empty());
  EXPECT_EQ(CountCalls("AddMenuGroupAsSubMenu"), 0u);
  ExpectCommandItems(kGroup);
  // Two, not three: with the group already there, no submenu item is needed.
  EXPECT_EQ(menus().items().size(), 2u);
}

// The module has to compare names exactly. If it took the lower-case group for its own, the
// commands would land there and "Export Document" would stay empty.
TEST_F(MenusTest, AGroupDifferingOnlyInCaseIsNotThePluginsGroup) {
  ASSERT_TRUE(menus().AddGroup("embroideywindowgroup"));
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(TextsOf("Export Document"), std::vector<std::string>{"Embroidery"});
  ExpectCommandItems(kGroup);
  EXPECT_TRUE(menus().ItemsOf("embroideywindowgroup").empty());
}

TEST_F(MenusTest, GoWithAnItemThatIsNeitherCommandRunsNothing) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // A real item of this plug-in, but only the holder of the submenu, so it must match neither
  // command.
  sdk::MenuItemHandle embroidery = menus().ItemByText("Embroidery");
  ASSERT_NE(embroidery, nullptr);
  // Start-up has already made calls; only records from this index on belong to the two Go
  // messages.
  std::size_t before = host.transcript().Records().size();
  EXPECT_EQ(player.SendMenu("AI Go", embroidery), 0);
  EXPECT_EQ(player.SendMenu("AI Go", nullptr), 0);
  const auto& records = host.transcript().Records();
  for (std::size_t i = before; i < records.size(); ++i) {
    if (records[i].kind != "call") continue;
    // Basic suite calls are allowed, as a plug-in acquires and releases its other suites through
    // them. A call to another suite would mean that a command had begun.
    EXPECT_EQ(records[i].suite, "SP Basic Suite") << "ran " << records[i].suite << ":" << records[i].op;
  }
  EXPECT_TRUE(host.alerts().empty());
}

TEST_F(MenusTest, NothingIsLeftWithTheHostAfterStartupAndShutdown) {
  ASSERT_TRUE(menus().AddGroup("Some Other Group"));
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // Strings made for the menu texts must be released by the end of start-up, not kept until
  // shut-down like the plug-in's record.
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::UnicodeString), 0u) << host.ledger().Summary();
  std::size_t menuCalls = MenuCalls();
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  EXPECT_EQ(MenuCalls(), menuCalls) << "shut-down takes nothing back itself";
  // The host takes a shut-down plug-in's items, and the group it made, away.
  EXPECT_TRUE(menus().ItemsOf("Export Document").empty());
  EXPECT_EQ(menus().FindGroup(kGroup), nullptr);
  EXPECT_EQ(menus().ItemByText("Send to Emb Application"), nullptr);
  EXPECT_NE(menus().FindGroup("Some Other Group"), nullptr);
  EXPECT_NE(menus().FindGroup("Export Document"), nullptr);
}

// Start-up again, after a shut-down or without one: one set of items, one
// record, and the commands run.
class RestartTest : public MenusTest, public ::testing::WithParamInterface<bool> {};

// The second start-up must neither double the menu items nor leave the first record behind.
// Without a shut-down between, a forgotten record would make the block count 2.
TEST_P(RestartTest, LeavesOneSetOfItemsAndOneRecord) {
  const bool shutDownBetween = GetParam();
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  if (shutDownBetween) {
    ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  }
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(TextsOf("Export Document"), kSub);
  ExpectCommandItems(kGroup);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::MemoryBlock), 1u) << host.ledger().Summary();

  host::DialogManager& dialogs = host.Get<host::DialogManager>();
  // The item is looked up after the second start-up. If the module still compared with handles
  // from the first, this message would match no command and no dialog would appear.
  EXPECT_EQ(player.SendMenu("AI Go", menus().ItemByText("Export Settings")), 0);
  EXPECT_NE(dialogs.LastShown("FenwarpSettingsDialog"), nullptr) << "the item found is the live one";
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

INSTANTIATE_TEST_SUITE_P(AfterShutdownOrNot, RestartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterShutdown" : "WithoutShutdown"; });

// The host loses the parked record: it reloads the module's code with a null
// slot. The module can run no command then, and says so.
TEST_F(MenusTest, CommandsAfterAReloadThatLostTheRecordFail) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(player.Unload(), 0);
  std::string error;
  ASSERT_TRUE(player.module().Load(player.module().path(), &error)) << error;
  // Value-initialised, so every field not set below is null or zero, the slot for the record among
  // them.
  sdk::HostMessage lost{};
  lost.pluginRef = host.PluginRef();
  lost.basicSuite = host.BasicSuite();
  // The reload itself succeeds without a record; only the commands sent afterwards fail.
  ASSERT_EQ(player.module().entry()("SP Access", "Reload", &lost), 0);

  for (const char* text : {"Send to Emb Application", "Export Settings"})
    EXPECT_EQ(player.SendMenu("AI Go", menus().ItemByText(text)), sdk::kCantErr) << text;
  EXPECT_EQ(host.Get<host::DialogManager>().shown().size(), 2u) << "each failure is reported";
  EXPECT_EQ(player.SendMenu("AI Go", nullptr), 0) << "no item chosen, nothing to run";

  // The host finds the record again: everything works as before.
  ASSERT_EQ(player.Reload(), 0);
  EXPECT_EQ(player.SendMenu("AI Go", menus().ItemByText("Export Settings")), 0);
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

// Failing each menu call in turn: start-up ends with the code, and what was
// added before the failure stays.
struct MenuFault {
  const char* op;
  // Counts calls of this operation alone, from 1, whereas callsMade counts calls to the whole
  // suite: the third AddMenuItem is the seventh menu call.
  std::uint64_t nth;
  std::size_t callsMade;  // menu calls up to and including the failed one
  std::vector<std::string> exportDocumentTexts;
  std::vector<std::string> groupTexts;
};

class MenuFaultTest : public MenusTest, public ::testing::WithParamInterface<MenuFault> {};

TEST_P(MenuFaultTest, EndsStartupWithTheHostsCode) {
  const MenuFault& f = GetParam();
  // Set before start-up, so that nth counts from the module's first call. The 77 must come back
  // unchanged, both as start-up's answer and in the dialog.
  host.faults().FailNth(std::string("AI Menu Suite:") + f.op, f.nth, 77);
  EXPECT_EQ(player.Send("SP Interface", "Startup"), 77);
  // The code is reported once, in the "Plug-in Error" dialog.
  const auto& shown = host.Get<host::DialogManager>().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].templateId, 16051);
  EXPECT_EQ(shown[0].Item(3).text, "77");
  EXPECT_EQ(TextsOf("Export Document"), f.exportDocumentTexts);
  // In the early cases the group was never made; the lookup must then give an empty list.
  EXPECT_EQ(TextsOf(kGroup), f.groupTexts);
  EXPECT_EQ(MenuCalls(), f.callsMade) << "no menu call after the failed one";
  // Shut-down must also work after a start-up that broke off, and free whatever that had taken.
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

const std::vector<std::string> kNone;
const std::vector<std::string> kSend{"Send to Emb Application"};
const std::vector<std::string> kBoth{"Send to Emb Application", "Export Settings"};

// The rows follow the order of the calls. The first AddMenuItem, call 4, adds the submenu item, so
// a failure at call 5 leaves kSub but an empty group. Failing call 7 leaves only the send item,
// and failing call 8 leaves both, since the automatic update is set last. Case names carry nth
// because AddMenuItem occurs three times and names must be unique.
INSTANTIATE_TEST_SUITE_P(EachMenuCall, MenuFaultTest,
                         ::testing::Values(MenuFault{"CountMenuGroups", 1, 1, kNone, kNone},
                                           MenuFault{"GetNthMenuGroup", 1, 2, kNone, kNone},
                                           MenuFault{"GetMenuGroupName", 1, 3, kNone, kNone},
                                           MenuFault{"AddMenuItem", 1, 4, kNone, kNone},
                                           MenuFault{"AddMenuGroupAsSubMenu", 1, 5, kSub, kNone},
                                           MenuFault{"AddMenuItem", 2, 6, kSub, kNone},
                                           MenuFault{"AddMenuItem", 3, 7, kSub, kSend},
                                           MenuFault{"UpdateMenuItemAutomatically", 1, 8, kSub, kBoth}),
                         [](const auto& info) { return fwtest::CaseName(std::string(info.param.op) + " " + std::to_string(info.param.nth)); });

}  // namespace
}  // namespace fwtest
