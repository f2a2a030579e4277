// The dialog manager's suites, over its model in host/adm/.
//
// "ADM Basic Suite": indexed strings from the module's string lists, and the
// two alerts. Alerts are recorded (text); the scripted dialog manager
// dismisses them at once, the windows one shows a real message box first.
//
// "ADM Dialog Suite", "ADM Item Suite", "ADM List Suite", "ADM Entry Suite":
// its operations on dialogs, items, lists and entries. Calls that answer a
// value can be made to fail by the run (null, 0 or false; an on/off value
// answers -1); calls without an answer cannot fail.
#include <algorithm>
#include <cstring>

#include "host/adm/dialog_manager.h"
#include "host/adm/string_lists.h"
#include "host/host.h"
#include "host/suites/catalog.h"
#include "sdk/adm_suites.h"
#include "sdk/codes.h"

namespace host {
namespace {

// Gives a module its way into the dialog manager through five function tables: text and alerts,
// then dialogs, items, lists and entries. Modal starts a dialog, and the module works its way down
// from the dialog handle to an item, from the item to its list and from the list to its entries.
// Handles are the addresses of the model's objects, and DialogManager's Live functions check them
// before they are used. Functions with an answer look for a fault first; those without one pass
// false to HostCall and skip that step. Changes to what a dialog shows go into the model first and
// then to the dialog's view, if it has one.
constexpr const char* kBasic = sdk::ADMBasicSuite::kName;
constexpr const char* kDialog = sdk::ADMDialogSuite::kName;
constexpr const char* kItem = sdk::ADMItemSuite::kName;
constexpr const char* kList = sdk::ADMListSuite::kName;
constexpr const char* kEntry = sdk::ADMEntrySuite::kName;

// Lies outside the 0 and 1 that GetBooleanValue answers otherwise, so the module can tell it
// apart.
constexpr std::int32_t kNoBooleanValue = -1;

DialogManager& Manager(HostCall& call) { return call.host().Get<DialogManager>(); }

// ---- basic ----

sdk::Err FWAPI GetIndexString(sdk::PluginRef plugin, std::int32_t listId, std::int32_t index, char* buffer,
                              std::int32_t maxLength) {
  HostCall call(kBasic, "GetIndexString", {{"list", listId}, {"index", index}, {"maxLength", maxLength}});
  if (call.fault()) return call.Return(*call.fault());
  // Reported, but the call carries on: the string does not depend on the reference.
  if (plugin != call.host().PluginRef()) call.Misuse("plug-in reference the host never gave out");
  // At least one byte is needed for the terminator. It also keeps maxLength - 1 below from turning
  // into a huge unsigned number.
  if (buffer == nullptr || maxLength <= 0) {
    call.Misuse("no buffer");
    return call.Return(sdk::kCantErr);
  }
  // Done before the lookup, so the module finds an empty string, not old bytes, when the entry
  // does not exist.
  buffer[0] = '\0';
  std::optional<std::string> text = call.host().Get<StringLists>().Entry(listId, index);
  if (!text) return call.Return(sdk::kCantErr, {{"found", false}});
  // Longer text is cut to fit and still answers kNoErr. With maxLength 8 and a text of 10 bytes, n
  // is 7 and the terminator goes into buffer[7], the last byte.
  std::size_t n = std::min<std::size_t>(text->size(), static_cast<std::size_t>(maxLength) - 1);
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return call.Return(sdk::kNoErr, {{"text", std::string(buffer, n)}});
}

// Shared body of both alerts; kind tells them apart in the host's list of alerts.
void ShowAlert(const char* op, const char* kind, const char* text) {
  HostCall call(kBasic, op, {{"text", text ? text : ""}}, false);
  // An alert cannot fail; it returns when the user dismisses it.
  if (text == nullptr) {
    call.Misuse("null text");
    return;
  }
  // Recorded before any message box opens, so the alert is listed while the box is still waiting.
  // With another backend the function returns right after this.
  call.host().alerts().push_back({kind, text});
  if (call.host().Get<DialogManager>().backend() == DialogBackend::Windows) ShowWindowsAlert(text, call.host().Get<DialogManager>().interactive());
}

void FWAPI MessageAlert(const char* text) { ShowAlert("MessageAlert", "plug-in", text); }
void FWAPI ErrorAlert(const char* text) { ShowAlert("ErrorAlert", "acquisition", text); }

const sdk::ADMBasicSuite kBasicTable = {GetIndexString, MessageAlert, ErrorAlert};

// ---- dialogs ----

std::int32_t FWAPI Modal(sdk::PluginRef plugin, const char* name, std::int32_t templateId, std::int32_t dialogStyle,
                         sdk::ADMDialogInitProc init, sdk::ADMUserData userData, std::int32_t options) {
  HostCall call(kDialog, "Modal",
                {{"name", name ? name : ""}, {"template", templateId}, {"style", dialogStyle},
                 {"userData", userData != nullptr}, {"options", options}});
  // A fault answers 0 without running a dialog, and so does a null name below.
  if (call.fault()) return call.Return(0);
  if (plugin != call.host().PluginRef()) call.Misuse("plug-in reference the host never gave out");
  if (name == nullptr) {
    call.Misuse("null dialog name");
    return call.Return(0);
  }
  // The module's init procedure and user data are handed on here. What RunModal gives back is both
  // the module's answer and the recorded closedBy.
  sdk::Err result = Manager(call).RunModal(call, name, templateId, init, userData);
  return call.Return(result, {{"closedBy", result}});
}

void FWAPI DialogSetNotifyProc(sdk::ADMDialogRef ref, sdk::ADMDialogNotifyProc proc) {
  HostCall call(kDialog, "SetNotifyProc", {{"dialog", HandleName(ref)}, {"proc", proc != nullptr}}, false);
  // A null procedure is accepted and takes the earlier one away.
  if (AdmDialog* d = Manager(call).LiveDialog(call, ref)) d->notify = proc;
}

sdk::ADMUserData FWAPI GetUserData(sdk::ADMDialogRef ref) {
  HostCall call(kDialog, "GetUserData", {{"dialog", HandleName(ref)}});
  // The comma first records the end of the call, then makes null the function's value. The other
  // functions that answer a pointer do the same.
  if (call.fault()) return call.Return(0), nullptr;
  AdmDialog* d = Manager(call).LiveDialog(call, ref);
  // Only whether there is user data is recorded, not the pointer. A dead dialog is recorded as
  // having none.
  call.Return(0, {{"userData", d != nullptr && d->userData != nullptr}});
  return d != nullptr ? d->userData : nullptr;
}

sdk::ADMItemRef FWAPI GetItem(sdk::ADMDialogRef ref, std::int32_t itemId) {
  HostCall call(kDialog, "GetItem", {{"dialog", HandleName(ref)}, {"id", itemId}});
  if (call.fault()) return call.Return(0), nullptr;
  AdmDialog* d = Manager(call).LiveDialog(call, ref);
  // A dead dialog is not searched; the module gets a null item.
  AdmItem* item = d != nullptr ? d->Item(itemId) : nullptr;
  auto out = reinterpret_cast<sdk::ADMItemRef>(item);
  call.Return(0, {{"item", HandleName(out)}});
  return out;
}

// ---- items ----

void FWAPI ItemSetNotifyProc(sdk::ADMItemRef ref, sdk::ADMItemNotifyProc proc) {
  HostCall call(kItem, "SetNotifyProc", {{"item", HandleName(ref)}, {"proc", proc != nullptr}}, false);
  if (AdmItem* item = Manager(call).LiveItem(call, ref)) item->notify = proc;
}

void FWAPI DefaultNotify(sdk::ADMItemRef ref, sdk::ADMNotifierRef notifier) {
  HostCall call(kItem, "DefaultNotify", {{"item", HandleName(ref)}}, false);
  DialogManager& manager = Manager(call);
  AdmItem* item = manager.LiveItem(call, ref);
  // Both handles must be live. The notifier is only checked, since the manager works on the item,
  // and it is not looked at when the item has already been refused.
  if (item == nullptr || !manager.LiveNotifier(call, notifier)) return;
  manager.DefaultNotify(*item);
}

sdk::ADMListRef FWAPI GetList(sdk::ADMItemRef ref) {
  HostCall call(kItem, "GetList", {{"item", HandleName(ref)}});
  if (call.fault()) return call.Return(0), nullptr;
  AdmItem* item = Manager(call).LiveItem(call, ref);
  // An item without a list answers a null handle, and that is not a misuse.
  auto out = reinterpret_cast<sdk::ADMListRef>(item != nullptr ? item->list : nullptr);
  call.Return(0, {{"list", HandleName(out)}});
  return out;
}

void FWAPI Enable(sdk::ADMItemRef ref, bool enable) {
  HostCall call(kItem, "Enable", {{"item", HandleName(ref)}, {"enable", enable}}, false);
  AdmItem* item = Manager(call).LiveItem(call, ref);
  if (item == nullptr) return;
  item->enabled = enable;
  // The view is handed just the item, so the new state has to be in the item before this call. A
  // dialog without a view changes in the model alone.
  if (item->dialog->view) item->dialog->view->EnabledChanged(*item);
}

void FWAPI ItemSetText(sdk::ADMItemRef ref, const char* text) {
  HostCall call(kItem, "SetText", {{"item", HandleName(ref)}, {"text", text ? text : ""}}, false);
  AdmItem* item = Manager(call).LiveItem(call, ref);
  if (item == nullptr) return;
  // Checked after the item, so a call that is wrong in both ways reports the dead handle only. The
  // item keeps its old text.
  if (text == nullptr) return call.Misuse("null text");
  item->text = text;
  if (item->dialog->view) item->dialog->view->TextChanged(*item);
}

// Guards both the setting and the reading of the on/off value, so the two agree on which items
// have one.
bool HasValue(const AdmItem& item) { return item.kind == ItemKind::RadioButton || item.kind == ItemKind::CheckBox; }

void FWAPI SetBooleanValue(sdk::ADMItemRef ref, bool value) {
  HostCall call(kItem, "SetBooleanValue", {{"item", HandleName(ref)}, {"value", value}}, false);
  AdmItem* item = Manager(call).LiveItem(call, ref);
  if (item == nullptr) return;
  if (!HasValue(*item)) return call.Misuse(std::string("a ") + KindName(item->kind) + " has no on/off value");
  item->on = value;
  if (item->dialog->view) item->dialog->view->ValueChanged(*item);
}

// Answers 1 for on and 0 for off. A dead item, or one of a kind without such a value, is reported
// as a misuse and also answered 0.
std::int32_t FWAPI GetBooleanValue(sdk::ADMItemRef ref) {
  HostCall call(kItem, "GetBooleanValue", {{"item", HandleName(ref)}});
  // Refused: neither on nor off, so that a refusal cannot pass for the user's "off".
  if (call.fault()) return call.Return(kNoBooleanValue);
  AdmItem* item = Manager(call).LiveItem(call, ref);
  if (item == nullptr) return call.Return(0);
  if (!HasValue(*item)) {
    call.Misuse(std::string("a ") + KindName(item->kind) + " has no on/off value");
    return call.Return(0);
  }
  return call.Return(item->on ? 1 : 0);
}

// ---- lists ----

void FWAPI SetMenuId(sdk::ADMListRef ref, std::int32_t menuId) {
  HostCall call(kList, "SetMenuId", {{"list", HandleName(ref)}, {"menuId", menuId}}, false);
  AdmList* list = Manager(call).LiveList(call, ref);
  if (list == nullptr) return;
  // setUp is not cleared in this suite, so a second call leaves the first menu ID in place.
  if (list->setUp) return call.Misuse("list set up twice");
  list->setUp = true;
  list->menuId = menuId;
}

std::int32_t FWAPI NumberOfEntries(sdk::ADMListRef ref) {
  HostCall call(kList, "NumberOfEntries", {{"list", HandleName(ref)}});
  if (call.fault()) return call.Return(0);
  AdmList* list = Manager(call).LiveList(call, ref);
  // A dead list counts as empty.
  return call.Return(list != nullptr ? static_cast<std::int32_t>(list->entries.size()) : 0);
}

sdk::ADMEntryRef FWAPI InsertEntry(sdk::ADMListRef ref, std::int32_t position) {
  HostCall call(kList, "InsertEntry", {{"list", HandleName(ref)}, {"position", position}});
  if (call.fault()) return call.Return(0), nullptr;
  DialogManager& manager = Manager(call);
  AdmList* list = manager.LiveList(call, ref);
  if (list == nullptr) return call.Return(0), nullptr;
  // Reported only; the entry is still inserted.
  if (!list->setUp) call.Misuse("entry added before the list was set up");
  // The size itself is a valid position and appends. With 3 entries, 0 to 3 are accepted and 4 is
  // refused. The check comes before NewEntry, so a refused call creates no entry.
  if (position < 0 || position > static_cast<std::int32_t>(list->entries.size())) {
    call.Misuse("position " + std::to_string(position) + " outside the list");
    return call.Return(0), nullptr;
  }
  // The list holds pointers, so inserting in the middle shifts the pointers but not the entries,
  // and entry handles given out earlier stay good.
  AdmEntry* entry = manager.NewEntry(*list);
  list->entries.insert(list->entries.begin() + position, entry);
  auto out = reinterpret_cast<sdk::ADMEntryRef>(entry);
  call.Return(0, {{"entry", HandleName(out)}});
  if (list->item->dialog->view) list->item->dialog->view->EntriesChanged(*list->item);
  return out;
}

sdk::ADMEntryRef FWAPI FindEntry(sdk::ADMListRef ref, std::int32_t entryId) {
  HostCall call(kList, "FindEntry", {{"list", HandleName(ref)}, {"id", entryId}});
  if (call.fault()) return call.Return(0), nullptr;
  AdmList* list = Manager(call).LiveList(call, ref);
  // The first match in list order wins. An ID that is not there answers null without a misuse.
  AdmEntry* found = nullptr;
  if (list != nullptr)
    for (AdmEntry* e : list->entries)
      if (e->id == entryId) {
        found = e;
        break;
      }
  auto out = reinterpret_cast<sdk::ADMEntryRef>(found);
  call.Return(0, {{"entry", HandleName(out)}});
  return out;
}

sdk::ADMEntryRef FWAPI GetActiveEntry(sdk::ADMListRef ref) {
  HostCall call(kList, "GetActiveEntry", {{"list", HandleName(ref)}});
  if (call.fault()) return call.Return(0), nullptr;
  AdmList* list = Manager(call).LiveList(call, ref);
  // With no entry selected, no entry is active.
  auto out = reinterpret_cast<sdk::ADMEntryRef>(list != nullptr ? list->selected : nullptr);
  call.Return(0, {{"entry", HandleName(out)}});
  return out;
}

// ---- entries ----

void Changed(AdmEntry& e) {
  AdmDialog* dialog = e.list->item->dialog;
  if (dialog->view) dialog->view->EntriesChanged(*e.list->item);
}

void FWAPI EntrySetId(sdk::ADMEntryRef ref, std::int32_t entryId) {
  HostCall call(kEntry, "SetId", {{"entry", HandleName(ref)}, {"id", entryId}}, false);
  // IDs are not checked for duplicates; if two entries share one, FindEntry gets the one nearer
  // the front.
  if (AdmEntry* e = Manager(call).LiveEntry(call, ref)) e->id = entryId;
}

void FWAPI EntrySetText(sdk::ADMEntryRef ref, const char* text) {
  HostCall call(kEntry, "SetText", {{"entry", HandleName(ref)}, {"text", text ? text : ""}}, false);
  AdmEntry* e = Manager(call).LiveEntry(call, ref);
  if (e == nullptr) return;
  if (text == nullptr) return call.Misuse("null text");
  e->text = text;
  Changed(*e);
}

void FWAPI EntrySetUserData(sdk::ADMEntryRef ref, sdk::ADMUserData data) {
  HostCall call(kEntry, "SetUserData", {{"entry", HandleName(ref)}, {"userData", data != nullptr}}, false);
  // Kept as given: these functions neither follow nor free the pointer, they only hand it back.
  if (AdmEntry* e = Manager(call).LiveEntry(call, ref)) e->userData = data;
}

sdk::ADMUserData FWAPI EntryGetUserData(sdk::ADMEntryRef ref) {
  HostCall call(kEntry, "GetUserData", {{"entry", HandleName(ref)}});
  if (call.fault()) return call.Return(0), nullptr;
  AdmEntry* e = Manager(call).LiveEntry(call, ref);
  call.Return(0, {{"userData", e != nullptr && e->userData != nullptr}});
  return e != nullptr ? e->userData : nullptr;
}

// Deselecting counts only for the entry that is selected now. With A selected, selecting B
// replaces A, deselecting A then changes nothing, and deselecting B leaves the list without a
// selection.
void FWAPI EntrySelect(sdk::ADMEntryRef ref, bool select) {
  HostCall call(kEntry, "Select", {{"entry", HandleName(ref)}, {"select", select}}, false);
  AdmEntry* e = Manager(call).LiveEntry(call, ref);
  if (e == nullptr) return;
  // A popup list has one selection.
  if (select) e->list->selected = e;
  else if (e->list->selected == e) e->list->selected = nullptr;
  // The view is told even if the selection stayed the same.
  Changed(*e);
}

// This table and those after it are filled by position, so their order must match the structs in
// sdk/adm_suites.h.
const sdk::ADMDialogSuite kDialogTable = {Modal, DialogSetNotifyProc, GetUserData, GetItem};
const sdk::ADMItemSuite kItemTable = {ItemSetNotifyProc, DefaultNotify, GetList,        Enable,
                                      ItemSetText,       SetBooleanValue, GetBooleanValue};
const sdk::ADMListSuite kListTable = {SetMenuId, NumberOfEntries, InsertEntry, FindEntry, GetActiveEntry};
const sdk::ADMEntrySuite kEntryTable = {EntrySetId, EntrySetText, EntrySetUserData, EntryGetUserData, EntrySelect};

}  // namespace

// The tables live as long as the program, so the module may keep the pointer. The type is lost
// here; whoever asks has to cast back to the matching suite struct.
const void* ADMBasicSuiteTable() { return &kBasicTable; }
const void* ADMDialogSuiteTable() { return &kDialogTable; }
const void* ADMItemSuiteTable() { return &kItemTable; }
const void* ADMListSuiteTable() { return &kListTable; }
const void* ADMEntrySuiteTable() { return &kEntryTable; }

}  // namespace host
