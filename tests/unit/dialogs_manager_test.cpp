// The host's dialog manager on its own: how it plays a script through the
// notification procedures, and the misuses it must catch in a plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "plugin/shell/suites.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

using fenwarp::sADMDialog;
using fenwarp::sADMEntry;
using fenwarp::sADMItem;
using fenwarp::sADMList;
using host::DialogAction;

// What the procedures below saw; reset by each test.
struct Seen {
  // One string per notification, with a digit each for items 4, 6, 5 and 7 in that order; "0100"
  // means that only item 6 is on.
  std::vector<std::string> notified;
  // Outlives its dialog on purpose, so that a test can use it after the close.
  sdk::ADMItemRef keptItem = nullptr;
  sdk::ADMDialogRef dialog = nullptr;
} seen;

void FWAPI RecordNotify(sdk::ADMDialogRef dialog, sdk::ADMNotifierRef) {
  std::string state;
  for (int id : {4, 6, 5, 7}) state += sADMItem->GetBooleanValue(sADMDialog->GetItem(dialog, id)) ? '1' : '0';
  seen.notified.push_back(state);
}

sdk::Err FWAPI InitWithNotify(sdk::ADMDialogRef dialog) {
  sADMDialog->SetNotifyProc(dialog, RecordNotify);
  // Item 4 starts on, so the first scripted radio choice has a button to switch off. Setting it
  // here sends no notification: the script test expects its first string from the first user
  // action.
  sADMItem->SetBooleanValue(sADMDialog->GetItem(dialog, 4), true);
  seen.keptItem = sADMDialog->GetItem(dialog, 1);
  return 0;
}

// Takes the place of the button's usual handling and does nothing, so a press no longer ends the
// dialog.
void FWAPI IgnorePress(sdk::ADMItemRef, sdk::ADMNotifierRef) {}

sdk::Err FWAPI InitButtonThatDoesNotClose(sdk::ADMDialogRef dialog) {
  sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, 1), IgnorePress);
  return 0;
}

sdk::Err FWAPI InitEntriesBeforeSetUp(sdk::ADMDialogRef dialog) {
  // Inserts without the SetMenuId call that InitDisabledList makes first; that missing step is the
  // misuse.
  sdk::ADMListRef list = sADMItem->GetList(sADMDialog->GetItem(dialog, 3));
  sADMEntry->SetText(sADMList->InsertEntry(list, 0), "early");
  return 0;
}

sdk::Err FWAPI InitWrongHandle(sdk::ADMDialogRef dialog) {
  sdk::ADMItemRef item = sADMDialog->GetItem(dialog, 3);
  // The cast gets the item past the compiler, so only the manager's own check of the handle can
  // notice.
  sADMDialog->GetItem(reinterpret_cast<sdk::ADMDialogRef>(item), 1);  // an item passed as a dialog
  return 0;
}

sdk::Err FWAPI InitDisabledList(sdk::ADMDialogRef dialog) {
  sdk::ADMItemRef item = sADMDialog->GetItem(dialog, 3);
  sdk::ADMListRef list = sADMItem->GetList(item);
  // The menu ID has to come before the first entry, or the manager records a misuse.
  sADMList->SetMenuId(list, 800);
  sdk::ADMEntryRef e = sADMList->InsertEntry(list, 0);
  // A nonzero ID lets the test tell "selected" from "nothing selected", which reads as 0.
  sADMEntry->SetId(e, 1);
  sADMEntry->SetText(e, "only");
  sADMItem->Enable(item, false);
  return 0;
}

// User actions the dialog manager recorded in the transcript.
std::size_t UserRecords(host::Host& h, const std::string& op) {
  std::size_t n = 0;
  // Each comparison adds 0 or 1. The kind is checked too, so a plug-in call with the same
  // operation name is not counted.
  for (const auto& r : h.transcript().Records()) n += r.kind == "user" && r.op == op;
  return n;
}

class DialogManagerTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    // The procedures are plain functions that write to this global, so strings from an earlier
    // test would otherwise stay in it.
    seen = Seen{};
  }
  int Run(sdk::ADMDialogInitProc init, const char* name = "Probe", int templateId = 16000) {
    // Uses the current host and not the fixture's, so a test that makes its own host gets its
    // dialogs run there. The result is the number of the item that closed the dialog, or 0 when
    // Modal fails.
    return sADMDialog->Modal(host::Host::Current().PluginRef(), name, templateId, 0, init, nullptr, 0);
  }
  host::DialogManager& dialogs() { return host.Get<host::DialogManager>(); }
  std::vector<std::string> Misuses() { return host.misuses(); }
};

TEST_F(DialogManagerTest, ScriptPlaysThroughTheDialogsNotificationProcedure) {
  dialogs().Script("Probe", {DialogAction::Radio(6), DialogAction::Toggle(7), DialogAction::Radio(5),
                             DialogAction::Push(1)});
  EXPECT_EQ(Run(InitWithNotify), 1);
  // Each change reaches the procedure with the state after it; an automatic
  // radio button switches the others of its group off. Apply closes, unseen.
  EXPECT_EQ(seen.notified, (std::vector<std::string>{"0100", "0101", "0011"}));
  const host::ShownDialog& shown = dialogs().shown().back();
  EXPECT_TRUE(shown.Item(5).on);
  EXPECT_FALSE(shown.Item(4).on);
  EXPECT_TRUE(shown.Item(7).on);
  // Four records for four script actions, one more than the procedure saw, since the push closes
  // the dialog without reaching it.
  EXPECT_EQ(UserRecords(host, "Change"), 4u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Dialog), 0u);
  EXPECT_TRUE(Misuses().empty());
}

TEST_F(DialogManagerTest, WithoutAScriptCancelOrTheOnlyButtonCloses) {
  EXPECT_EQ(Run(nullptr, "Probe", 16000), 2);
  EXPECT_EQ(Run(nullptr, "Probe", 16050), 1);
  EXPECT_EQ(Run(nullptr, "Probe", 16051), 1);
}

TEST_F(DialogManagerTest, UserCannotActOnADisabledItem) {
  dialogs().Script("Probe", {DialogAction::Select(3, "only"), DialogAction::Push(1)});
  // The refused selection does not end the script: the push after it still closes the dialog with
  // item 1.
  EXPECT_EQ(Run(InitDisabledList), 1);
  const host::ShownItem& list = dialogs().shown().back().Item(3);
  EXPECT_FALSE(list.enabled);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.selectedId(), 0);
  EXPECT_EQ(UserRecords(host, "Ignored"), 1u);
}

TEST_F(DialogManagerTest, CatchesAPluginThatBreaksTheContract) {
  // A host of its own, so the misuses it must see do not fail the fixture.
  host::Host checking;
  Run(InitWithNotify);
  sADMItem->SetText(seen.keptItem, "late");  // after the dialog closed
  Run(InitEntriesBeforeSetUp);
  Run(InitWrongHandle);
  // With no script the manager presses the only button of 16050, and IgnorePress swallows the
  // press. Modal must still return, or the test would hang.
  Run(InitButtonThatDoesNotClose, "Probe", 16050);
  auto misuses = checking.misuses();
  // The misuses are listed in the order of the runs above, so a new run in between shifts the
  // indexes below.
  ASSERT_EQ(misuses.size(), 4u);
  EXPECT_NE(misuses[0].find("SetText: item used after its dialog closed"), std::string::npos) << misuses[0];
  EXPECT_NE(misuses[1].find("entry added before the list was set up"), std::string::npos) << misuses[1];
  EXPECT_NE(misuses[2].find("handle is a item, not a dialog"), std::string::npos) << misuses[2];
  EXPECT_NE(misuses[3].find("did not close"), std::string::npos) << misuses[3];
}

TEST_F(DialogManagerTest, ValueCallsFailWhenTheRunSaysSo) {
  host.faults().FailAlways("GetItem", -1);
  // Static, because a lambda converts to the plain function pointer that Modal takes only if it
  // captures nothing.
  static bool gotNull;
  // A static keeps its value when the test is repeated in one process, so it is set again here.
  gotNull = false;
  Run([](sdk::ADMDialogRef dialog) -> sdk::Err {
    gotNull = sADMDialog->GetItem(dialog, 1) == nullptr;
    return 0;
  });
  EXPECT_TRUE(gotNull);
  host.faults().Clear();
  host.faults().FailAlways("Modal", -1);
  EXPECT_EQ(Run(nullptr), 0);
  // The one dialog is from the first run, where only GetItem failed.
  EXPECT_EQ(dialogs().shown().size(), 1u) << "a failed Modal shows nothing";
}

}  // namespace
}  // namespace fwtest
