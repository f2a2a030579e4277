// The host's dialog manager (ADM): builds the plug-in's dialogs from the
// templates in the module's resources, runs them modally, shows alerts.
// Dialogs, items, lists, entries and notifiers are opaque handles, valid while
// the dialog that owns them is open. These calls answer values, not codes: a
// failure shows as a null handle, 0 or false.
#pragma once

#include "sdk/abi.h"

namespace sdk {

// Init procedure: called with the new dialog before it is shown; answers 0.
using ADMDialogInitProc = Err(FWAPI*)(ADMDialogRef dialog);
// Notification procedure of a dialog: called when the user acts on its items.
using ADMDialogNotifyProc = void(FWAPI*)(ADMDialogRef dialog, ADMNotifierRef notifier);
// Notification procedure of one item.
using ADMItemNotifyProc = void(FWAPI*)(ADMItemRef item, ADMNotifierRef notifier);

// "ADM Basic Suite" 2.
struct ADMBasicSuite {
  static constexpr const char* kName = "ADM Basic Suite";
  static constexpr std::int32_t kVersion = 2;

  // Entry `index` (from 1; 0 is allowed and host-defined) of the string list
  // `listId` in the plug-in's resources, cut to maxLength - 1 characters and a
  // terminator. A missing entry gives an empty text or a non-zero result.
  Err(FWAPI* GetIndexString)(PluginRef plugin, std::int32_t listId, std::int32_t index, char* buffer,
                             std::int32_t maxLength);
  // A modal alert with `text` and one button; returns when dismissed.
  void(FWAPI* MessageAlert)(const char* text);
  // The same, for a failed suite acquisition.
  void(FWAPI* ErrorAlert)(const char* text);
};

// "ADM Dialog Suite" 10.
struct ADMDialogSuite {
  static constexpr const char* kName = "ADM Dialog Suite";
  static constexpr std::int32_t kVersion = 10;

  // Build the dialog from template `templateId` of the plug-in's resources, call
  // `init` with it, run it modally; answers the id of the item that closed it.
  std::int32_t(FWAPI* Modal)(PluginRef plugin, const char* name, std::int32_t templateId,
                             std::int32_t style, ADMDialogInitProc init, ADMUserData userData,
                             std::int32_t options);
  void(FWAPI* SetNotifyProc)(ADMDialogRef dialog, ADMDialogNotifyProc proc);
  // The user data given to Modal.
  ADMUserData(FWAPI* GetUserData)(ADMDialogRef dialog);
  // The item with `itemId`, or null.
  ADMItemRef(FWAPI* GetItem)(ADMDialogRef dialog, std::int32_t itemId);
};

// "ADM Item Suite" 7.
struct ADMItemSuite {
  static constexpr const char* kName = "ADM Item Suite";
  static constexpr std::int32_t kVersion = 7;

  void(FWAPI* SetNotifyProc)(ADMItemRef item, ADMItemNotifyProc proc);
  // What the item would do without a procedure: push button 1 closes the dialog
  // with result 1.
  void(FWAPI* DefaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
  // The list of a list item, or null.
  ADMListRef(FWAPI* GetList)(ADMItemRef item);
  // Enabled (true) or taking no input (false).
  void(FWAPI* Enable)(ADMItemRef item, bool enable);
  void(FWAPI* SetText)(ADMItemRef item, const char* text);
  void(FWAPI* SetBooleanValue)(ADMItemRef item, bool value);
  // 1 for on, 0 for off; any other answer: the value could not be read.
  std::int32_t(FWAPI* GetBooleanValue)(ADMItemRef item);
};

// "ADM List Suite" 1.
struct ADMListSuite {
  static constexpr const char* kName = "ADM List Suite";
  static constexpr std::int32_t kVersion = 1;

  // Set-up made once before entries are added; host-defined meaning.
  void(FWAPI* SetMenuId)(ADMListRef list, std::int32_t menuId);
  std::int32_t(FWAPI* NumberOfEntries)(ADMListRef list);
  // A new entry at `position`; null when refused.
  ADMEntryRef(FWAPI* InsertEntry)(ADMListRef list, std::int32_t position);
  ADMEntryRef(FWAPI* FindEntry)(ADMListRef list, std::int32_t entryId);
  // The entry the user chose, or null.
  ADMEntryRef(FWAPI* GetActiveEntry)(ADMListRef list);
};

// "ADM Entry Suite" 2.
struct ADMEntrySuite {
  static constexpr const char* kName = "ADM Entry Suite";
  static constexpr std::int32_t kVersion = 2;

  void(FWAPI* SetId)(ADMEntryRef entry, std::int32_t entryId);
  void(FWAPI* SetText)(ADMEntryRef entry, const char* text);
  // The pointer is the plug-in's; it must stay valid while the dialog is open.
  void(FWAPI* SetUserData)(ADMEntryRef entry, ADMUserData data);
  ADMUserData(FWAPI* GetUserData)(ADMEntryRef entry);
  void(FWAPI* Select)(ADMEntryRef entry, bool select);
};

}  // namespace sdk
