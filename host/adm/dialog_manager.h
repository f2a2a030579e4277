// The host's dialog manager: dialogs built from the module's templates, their
// items, lists and entries, run modally by one of two backends.
//
// - scripted (the default, both builds): no window; a run says per dialog name
//   what the user does, and the manager plays it through the item and dialog
//   notification procedures the way a real dialog manager calls them.
// - windows (Windows only): the real dialog from the module's template in a
//   real window; the same script is played by sending window messages.
//
// Every dialog shown is recorded with the final state of its items, so a test
// can assert what the user saw. See docs/dialog-manager.md.
#pragma once

#include <deque>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "host/adm/templates.h"
#include "host/host.h"
#include "sdk/adm_suites.h"

namespace host {

// One thing the user does in a dialog.
struct DialogAction {
  enum Kind { SelectEntry, ClickRadio, ToggleCheck, Press } kind;
  int item = 0;
  std::string entryText;  // SelectEntry by text, when not empty
  int entryId = 0;        // SelectEntry by identifier otherwise

  static DialogAction Select(int listItem, const std::string& text) { return {SelectEntry, listItem, text, 0}; }
  static DialogAction SelectId(int listItem, int id) { return {SelectEntry, listItem, std::string(), id}; }
  static DialogAction Radio(int item) { return {ClickRadio, item, {}, 0}; }
  static DialogAction Toggle(int item) { return {ToggleCheck, item, {}, 0}; }
  static DialogAction Push(int item) { return {Press, item, {}, 0}; }
  std::string Describe() const;
};

// The state of one item when its dialog closed.
struct ShownItem {
  int id = -1;
  ItemKind kind = ItemKind::Other;
  std::string text;
  bool on = false;
  bool enabled = true;
  struct Entry {
    int id = 0;
    std::string text;
    bool selected = false;
  };
  std::vector<Entry> entries;
  int selectedId() const;  // 0 when no entry is selected
};

struct ShownDialog {
  std::string name;
  int templateId = 0;
  std::string caption;
  int result = 0;
  std::string screenshot;  // PNG written by the windows backend, when asked
  std::vector<ShownItem> items;
  const ShownItem& Item(int id) const;  // aborts the test run's expectations if missing
};

enum class DialogBackend { Scripted, Windows };

struct AdmDialog;
struct AdmItem;
struct AdmList;
struct AdmEntry;

// What a backend shows of the model; the scripted backend shows nothing.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void TextChanged(AdmItem&) {}
  virtual void ValueChanged(AdmItem&) {}
  virtual void EnabledChanged(AdmItem&) {}
  virtual void EntriesChanged(AdmItem&) {}
  virtual void Closed(AdmDialog&) {}
};

struct AdmEntry {
  AdmList* list = nullptr;
  int id = 0;
  std::string text;
  sdk::ADMUserData userData = nullptr;
};

struct AdmList {
  AdmItem* item = nullptr;
  bool setUp = false;
  int menuId = 0;
  std::vector<AdmEntry*> entries;  // owned by the manager
  AdmEntry* selected = nullptr;
};

struct AdmItem {
  AdmDialog* dialog = nullptr;
  ItemTemplate tmpl;
  ItemKind kind = ItemKind::Other;
  std::string text;
  bool on = false;
  bool enabled = true;
  sdk::ADMItemNotifyProc notify = nullptr;
  AdmList* list = nullptr;  // popup lists only
  void* window = nullptr;   // windows backend
};

struct AdmDialog {
  std::string name;
  int templateId = 0;
  DialogTemplate tmpl;
  sdk::ADMUserData userData = nullptr;
  sdk::ADMDialogNotifyProc notify = nullptr;
  std::vector<AdmItem*> items;
  bool closed = false;
  int result = 0;
  DialogView* view = nullptr;
  std::string screenshot;  // PNG the windows backend wrote of it
  AdmItem* Item(int id) const;
};

struct AdmNotifier {
  AdmItem* item = nullptr;
};

class DialogManager : public Component {
 public:
  // The next showing of `dialogName` plays `actions`; calls queue up.
  void Script(const std::string& dialogName, std::vector<DialogAction> actions);
  // Windows needs a real display; false (and nothing changes) elsewhere.
  bool UseBackend(DialogBackend backend);
  DialogBackend backend() const { return backend_; }
  // The windows backend writes a PNG of each dialog into this folder.
  void SaveScreenshotsTo(const std::string& folder) { screenshotFolder_ = folder; }
  const std::string& screenshotFolder() const { return screenshotFolder_; }
  // The windows backend leaves its dialogs (and alerts) to a person: no
  // scripted action is played and nothing closes by itself.
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  bool interactive() const { return interactive_; }

  const std::vector<ShownDialog>& shown() const { return shown_; }
  const ShownDialog* LastShown(const std::string& name) const;

  // ---- used by the suites and the backends ----
  sdk::Err RunModal(HostCall& call, const char* name, int templateId, sdk::ADMDialogInitProc init,
                    sdk::ADMUserData userData);
  // The user acted on `item`: its procedure, or the default notification.
  void UserChanged(AdmItem& item, const DialogAction& action);
  void DefaultNotify(AdmItem& item);
  void Close(AdmDialog& dialog, int result);
  // Applies one scripted action to the model (scripted backend).
  void Play(AdmDialog& dialog, const DialogAction& action);
  // The item the default close presses: Cancel (2) when present, else OK (1).
  static int DefaultCloseItem(const AdmDialog& dialog);
  // Takes the next scripted run for `name` (empty when there is none).
  std::vector<DialogAction> TakeScript(const std::string& name);

  enum class Handle { Dialog, Item, List, Entry, Notifier };
  AdmDialog* LiveDialog(HostCall& call, sdk::ADMDialogRef ref);
  AdmItem* LiveItem(HostCall& call, sdk::ADMItemRef ref);
  AdmList* LiveList(HostCall& call, sdk::ADMListRef ref);
  AdmEntry* LiveEntry(HostCall& call, sdk::ADMEntryRef ref);
  bool LiveNotifier(HostCall& call, sdk::ADMNotifierRef ref);
  AdmEntry* NewEntry(AdmList& list);

 private:
  template <typename T>
  T* Make(Handle kind) {
    auto& slot = store_.emplace_back(std::make_shared<T>());
    T* object = static_cast<T*>(slot.get());
    live_[object] = kind;
    return object;
  }
  void* Check(HostCall& call, const void* ref, Handle kind);
  void RetireHandle(const void* handle);
  void Retire(AdmDialog& dialog);
  void Record(const AdmDialog& dialog);
  void RunScripted(HostCall& call, AdmDialog& dialog, sdk::ADMDialogInitProc init, std::vector<DialogAction> script);

  DialogBackend backend_ = DialogBackend::Scripted;
  std::string screenshotFolder_;
  bool interactive_ = false;
  std::vector<std::pair<std::string, std::vector<DialogAction>>> scripts_;
  std::vector<ShownDialog> shown_;
  // Objects stay allocated while the host lives, so a stale handle is never
  // mistaken for a new one.
  std::deque<std::shared_ptr<void>> store_;
  std::map<const void*, Handle> live_;
  std::map<const void*, Handle> retired_;
};

// A real message box with `text`, dismissed with OK once it is up unless
// `interactive` (windows backend only).
void ShowWindowsAlert(const std::string& text, bool interactive = false);

// Whether this build has the windows backend at all (the Windows builds do).
bool WindowsBackendBuilt();

// Whether this process can show real windows on the display it names; false
// with the reason (no such backend in this build, no display) in `why`. Call
// it before the thread's first window: under Wine with DISPLAY set, the
// thread then takes a desktop of its own, which has that display whatever
// the desktop an earlier program in the prefix left has.
bool WindowsDialogsAvailable(std::string* why);

// The windows backend's modal loop (never reached on Linux, where UseBackend
// refuses the backend).
int RunWindowsDialog(DialogManager& manager, AdmDialog& dialog, sdk::ADMDialogInitProc init,
                     std::vector<DialogAction> script);

}  // namespace host
