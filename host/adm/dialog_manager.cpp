/*
 * Builds each dialog as a set of linked objects from a module template, runs it modally through
 * one backend and keeps a copy of how it ended. In the scripted run an action passes from Play to
 * UserChanged, then to the item's own procedure or to DefaultNotify, which may lead to Close. The
 * dialog's `closed` flag ties these steps together: Close sets it once and the script loop stops
 * on it. Modules hold plain object addresses as handles, so Check looks each one up in live_ and
 * retired_ before it is cast back.
 */
#include "host/adm/dialog_manager.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::string DialogAction::Describe() const {
  switch (kind) {
    case SelectEntry:
      // Text wins over the identifier: with both given the result reads `select entry "A4" of item
      // 5`, with empty text `select entry #3 of item 5`.
      return "select entry " + (entryText.empty() ? "#" + std::to_string(entryId) : "\"" + entryText + "\"") +
             " of item " + std::to_string(item);
    case ClickRadio: return "click radio button " + std::to_string(item);
    case ToggleCheck: return "toggle check box " + std::to_string(item);
    case Press: return "press button " + std::to_string(item);
  }
  return "?";
}

int ShownItem::selectedId() const {
  for (const auto& e : entries)
    if (e.selected) return e.id;
  return 0;
}

const ShownItem& ShownDialog::Item(int id) const {
  for (const auto& item : items)
    if (item.id == id) return item;
  // The answer is a reference, so a missing item yields one shared static blank, with id -1, that
  // outlives the call.
  static const ShownItem none{};
  std::fprintf(stderr, "dialog \"%s\" has no item %d\n", name.c_str(), id);
  return none;
}

AdmItem* AdmDialog::Item(int id) const {
  for (AdmItem* item : items)
    if (item->tmpl.id == id) return item;
  return nullptr;
}

void DialogManager::Script(const std::string& dialogName, std::vector<DialogAction> actions) {
  scripts_.emplace_back(dialogName, std::move(actions));
}

// Searches from the front, so several scripts queued for one name play in the order they were
// added, one per showing.
std::vector<DialogAction> DialogManager::TakeScript(const std::string& name) {
  for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
    if (it->first == name) {
      auto actions = std::move(it->second);
      // The actions are moved out first because erase destroys the element and invalidates `it`;
      // the loop must not go on after it.
      scripts_.erase(it);
      return actions;
    }
  }
  return {};
}

bool DialogManager::UseBackend(DialogBackend backend) {
  if (backend == DialogBackend::Windows && !WindowsBackendBuilt()) return false;
  backend_ = backend;
  return true;
}

// Searches newest first. The pointer leads into shown_, so it holds only until another dialog is
// recorded, which may move the vector's elements.
const ShownDialog* DialogManager::LastShown(const std::string& name) const {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

int DialogManager::DefaultCloseItem(const AdmDialog& dialog) {
  // Identifier 2 counts as Cancel only on a push button; a static text numbered 2 still gives 1.
  AdmItem* cancel = dialog.Item(2);
  if (cancel != nullptr && (cancel->kind == ItemKind::PushButton || cancel->kind == ItemKind::DefaultPushButton))
    return 2;
  return 1;
}

namespace {

// A user action, as the transcript shows it.
void RecordUser(AdmDialog& dialog, const std::string& op, nlohmann::json args) {
  CallRecord record;
  record.kind = "user";
  record.suite = dialog.name;
  record.op = op;
  record.args = std::move(args);
  record.depth = Host::Current().messageDepth();
  Host::Current().transcript().Begin(std::move(record));
}

// The automatic radio buttons of one group: from the item that starts the
// group (WS_GROUP) to the next one that starts another.
std::vector<AdmItem*> RadioGroup(AdmDialog& dialog, AdmItem& item) {
  auto& items = dialog.items;
  // `item` must belong to `dialog`; otherwise the index would be one past the end and the backward
  // walk would read outside the list.
  auto at = std::find(items.begin(), items.end(), &item) - items.begin();
  auto begin = at;
  while (begin > 0 && !(items[begin]->tmpl.style & style::kGroup)) --begin;
  std::vector<AdmItem*> group;
  for (auto i = begin; i < static_cast<decltype(i)>(items.size()); ++i) {
    // The first item usually carries the group style itself, so it must not end its own group.
    // With A (group), B, C (group), starting at B walks back to A and stops before C, giving A and
    // B.
    if (i != begin && (items[i]->tmpl.style & style::kGroup)) break;
    if (items[i]->kind == ItemKind::RadioButton) group.push_back(items[i]);
  }
  return group;
}

}  // namespace

// Returns the dialog's result, which is the closing item's number for a default close. A template
// that cannot be loaded answers 0 before any object is made.
sdk::Err DialogManager::RunModal(HostCall& call, const char* name, int templateId, sdk::ADMDialogInitProc init,
                                 sdk::ADMUserData userData) {
  DialogTemplate tmpl;
  std::string error;
  if (!LoadModuleTemplate(templateId, &tmpl, &error)) {
    call.Misuse(error);
    return 0;
  }
  auto* dialog = Make<AdmDialog>(Handle::Dialog);
  dialog->name = name;
  dialog->templateId = templateId;
  dialog->tmpl = tmpl;
  dialog->userData = userData;
  for (const ItemTemplate& t : tmpl.items) {
    auto* item = Make<AdmItem>(Handle::Item);
    item->dialog = dialog;
    item->tmpl = t;
    item->kind = t.kind();
    item->text = t.text;
    if (item->kind == ItemKind::PopupList) {
      item->list = Make<AdmList>(Handle::List);
      item->list->item = item;
    }
    dialog->items.push_back(item);
  }
  call.host().ledger().Add(ObjectKind::Dialog, dialog, "\"" + dialog->name + "\" " + std::to_string(templateId));
  // Taken before the dialog runs, so a dialog of the same name opened from within a procedure gets
  // the next queued script, not this one.
  std::vector<DialogAction> script = TakeScript(dialog->name);

  if (backend_ == DialogBackend::Windows) RunWindowsDialog(*this, *dialog, init, std::move(script));
  else RunScripted(call, *dialog, init, std::move(script));
  Record(*dialog);
  int result = dialog->result;
  Retire(*dialog);
  call.host().ledger().Remove(ObjectKind::Dialog, dialog);
  return result;
}

void DialogManager::RunScripted(HostCall& call, AdmDialog& dialog, sdk::ADMDialogInitProc init,
                                std::vector<DialogAction> script) {
  sdk::Err initAnswer = init != nullptr ? init(reinterpret_cast<sdk::ADMDialogRef>(&dialog)) : 0;
  if (initAnswer != 0) {
    // A dialog whose init procedure fails is not shown.
    call.Misuse("init procedure answered " + std::to_string(initAnswer));
    // Has no effect if the init procedure already closed the dialog; the result given then stands.
    Close(dialog, 0);
  }
  for (const DialogAction& action : script) {
    // Checked before each action, so whatever follows the closing one is dropped: in a script that
    // presses 1, then 2, a default close at 1 leaves the second press unplayed and unrecorded. A
    // failed init drops the whole script this way.
    if (dialog.closed) break;
    Play(dialog, action);
  }
  if (!dialog.closed) Play(dialog, DialogAction::Push(DefaultCloseItem(dialog)));
  // Still open when the button is missing or disabled, or when its own procedure did not close the
  // dialog. Forcing it shut lets the modal call return.
  if (!dialog.closed) {
    call.Misuse("dialog \"" + dialog.name + "\" did not close when its button was pressed");
    Close(dialog, DefaultCloseItem(dialog));
  }
}

void DialogManager::Play(AdmDialog& dialog, const DialogAction& action) {
  AdmItem* item = dialog.Item(action.item);
  if (item == nullptr || !item->enabled) {
    // The user cannot act on a control that is not there or takes no input.
    RecordUser(dialog, "Ignored", {{"action", action.Describe()}, {"why", item ? "disabled" : "no such item"}});
    return;
  }
  switch (action.kind) {
    case DialogAction::SelectEntry: {
      AdmEntry* found = nullptr;
      if (item->list != nullptr)
        for (AdmEntry* e : item->list->entries)
          if (action.entryText.empty() ? e->id == action.entryId : e->text == action.entryText) {
            found = e;
            break;
          }
      if (found == nullptr) {
        RecordUser(dialog, "Ignored", {{"action", action.Describe()}, {"why", "no such entry"}});
        return;
      }
      // A found entry implies that the item has a list, so the pointer needs no second test.
      item->list->selected = found;
      break;
    }
    case DialogAction::ClickRadio:
      for (AdmItem* other : RadioGroup(dialog, *item)) other->on = other == item;
      break;
    case DialogAction::ToggleCheck:
      item->on = !item->on;
      break;
    // A press changes no item state; its effect comes from the notification below.
    case DialogAction::Press:
      break;
  }
  UserChanged(*item, action);
}

// Expects the model to hold the new state already. The change is recorded before the procedure
// runs, so calls the procedure makes come after it in the transcript.
void DialogManager::UserChanged(AdmItem& item, const DialogAction& action) {
  AdmDialog& dialog = *item.dialog;
  nlohmann::json args = {{"item", item.tmpl.id}, {"action", action.Describe()}};
  if (item.kind == ItemKind::RadioButton || item.kind == ItemKind::CheckBox) args["on"] = item.on;
  if (item.list != nullptr) args["entry"] = item.list->selected ? item.list->selected->id : 0;
  RecordUser(dialog, "Change", std::move(args));
  // Lives for this one notification. Retiring it below lets Check report a module that keeps the
  // reference and uses it later.
  auto* notifier = Make<AdmNotifier>(Handle::Notifier);
  notifier->item = &item;
  auto itemRef = reinterpret_cast<sdk::ADMItemRef>(&item);
  auto notifierRef = reinterpret_cast<sdk::ADMNotifierRef>(notifier);
  // A procedure set on the item replaces the default handling here, so an OK button that has one
  // closes its dialog only if that procedure brings it about.
  if (item.notify != nullptr) item.notify(itemRef, notifierRef);
  else DefaultNotify(item);
  RetireHandle(notifier);
}

void DialogManager::DefaultNotify(AdmItem& item) {
  AdmDialog& dialog = *item.dialog;
  if (dialog.closed) return;
  bool button = item.kind == ItemKind::PushButton || item.kind == ItemKind::DefaultPushButton;
  // Buttons 1 and 2 close with their own number as the result, without calling the dialog's
  // procedure. Every other item falls through to that procedure, which gets a null notifier.
  if (button && (item.tmpl.id == 1 || item.tmpl.id == 2)) {
    Close(dialog, item.tmpl.id);
    return;
  }
  if (dialog.notify != nullptr)
    dialog.notify(reinterpret_cast<sdk::ADMDialogRef>(&dialog), nullptr);
}

// The first close wins: a later call changes neither the result nor the view. The flag is set
// before the view is told, so a Close made from within Closed returns at once.
void DialogManager::Close(AdmDialog& dialog, int result) {
  if (dialog.closed) return;
  dialog.closed = true;
  dialog.result = result;
  if (dialog.view != nullptr) dialog.view->Closed(dialog);
}

// Copies everything by value, so the record does not depend on the dialog's objects or on later
// changes to them.
void DialogManager::Record(const AdmDialog& dialog) {
  ShownDialog shown;
  shown.name = dialog.name;
  shown.templateId = dialog.templateId;
  shown.caption = dialog.tmpl.caption;
  shown.result = dialog.result;
  shown.screenshot = dialog.screenshot;
  for (const AdmItem* item : dialog.items) {
    ShownItem s;
    s.id = item->tmpl.id;
    s.kind = item->kind;
    s.text = item->text;
    s.on = item->on;
    s.enabled = item->enabled;
    if (item->list != nullptr)
      for (const AdmEntry* e : item->list->entries) s.entries.push_back({e->id, e->text, e == item->list->selected});
    shown.items.push_back(std::move(s));
  }
  shown_.push_back(std::move(shown));
}

// Ends the handles, not the objects: store_ still owns the memory, so the caller's reference to
// the dialog remains usable afterwards.
void DialogManager::Retire(AdmDialog& dialog) {
  auto retire = [&](const void* p) { RetireHandle(p); };
  for (AdmItem* item : dialog.items) {
    if (item->list != nullptr) {
      for (AdmEntry* e : item->list->entries) retire(e);
      retire(item->list);
    }
    retire(item);
  }
  retire(&dialog);
}

// Links the entry to its list but does not add it to list.entries; the caller has to place it
// there.
AdmEntry* DialogManager::NewEntry(AdmList& list) {
  auto* entry = Make<AdmEntry>(Handle::Entry);
  entry->list = &list;
  return entry;
}

namespace {
const char* HandleKindName(DialogManager::Handle kind) {
  switch (kind) {
    case DialogManager::Handle::Dialog: return "dialog";
    case DialogManager::Handle::Item: return "item";
    case DialogManager::Handle::List: return "list";
    case DialogManager::Handle::Entry: return "entry";
    case DialogManager::Handle::Notifier: return "notifier";
  }
  return "?";
}
}  // namespace

// Answers the reference only if it is live and of the wanted kind, otherwise null after a Misuse
// message that tells null, wrong kind, retired and unknown apart.
void* DialogManager::Check(HostCall& call, const void* ref, Handle kind) {
  std::string what = HandleKindName(kind);
  if (ref == nullptr) return call.Misuse("null " + what), nullptr;
  if (auto it = live_.find(ref); it != live_.end()) {
    if (it->second == kind) return const_cast<void*>(ref);
    return call.Misuse(std::string("handle is a ") + HandleKindName(it->second) + ", not a " + what), nullptr;
  }
  if (retired_.count(ref) != 0) return call.Misuse(what + " used after its dialog closed"), nullptr;
  return call.Misuse("handle is not a live " + what), nullptr;
}

// A handle that is unknown or already retired is ignored, so retiring twice does no harm to the
// maps.
void DialogManager::RetireHandle(const void* handle) {
  auto it = live_.find(handle);
  if (it == live_.end()) return;
  retired_[handle] = it->second;
  live_.erase(it);
}

// The cast relies on Make having filed an AdmDialog under Handle::Dialog; the three lookups below
// rest on the same pairing.
AdmDialog* DialogManager::LiveDialog(HostCall& call, sdk::ADMDialogRef ref) {
  return static_cast<AdmDialog*>(Check(call, ref, Handle::Dialog));
}
AdmItem* DialogManager::LiveItem(HostCall& call, sdk::ADMItemRef ref) {
  return static_cast<AdmItem*>(Check(call, ref, Handle::Item));
}
AdmList* DialogManager::LiveList(HostCall& call, sdk::ADMListRef ref) {
  return static_cast<AdmList*>(Check(call, ref, Handle::List));
}
AdmEntry* DialogManager::LiveEntry(HostCall& call, sdk::ADMEntryRef ref) {
  return static_cast<AdmEntry*>(Check(call, ref, Handle::Entry));
}
bool DialogManager::LiveNotifier(HostCall& call, sdk::ADMNotifierRef ref) {
  return Check(call, ref, Handle::Notifier) != nullptr;
}


}  // namespace host
